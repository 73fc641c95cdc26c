/*
 * Prints the tool's usage, or one command's help by running that command with --help in place of
 * its real arguments.
 */
#include "cli/HelpCommand.h"

#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
#include "cli/ExitStatus.h"
#include "cli/ToolUsage.h"

namespace plix {

int RunHelp(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("help", "[COMMAND]",
                     "Prints what \"COMMAND --help\" prints, or without COMMAND the tool's usage.");
    int status = 0;
    // Accepts no argument or one, so front() below is reached only with a name present.
    const auto given = line.Parse(arguments, {0, 1}, context.out, context.err, status);
    if (!given) return status;
    if (given->isEmpty()) {
        context.out << ToolUsage();
        return ExitStatus::kDone;
    }
    const std::string name = FromArgument(given->front());
    // A null result means no such command, and the name is reported as bad usage.
    const Subcommand* command = FindSubcommand(name);
    if (!command) return line.Fail(context.err, "unknown command \"" + name + "\"");
    // The command's own parser answers, so the two never differ.
    return command->run(context, QStringList{given->front(), QStringLiteral("--help")});
}

}  // namespace plix
