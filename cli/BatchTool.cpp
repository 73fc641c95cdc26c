/*
 * Takes the process's arguments to one subcommand and turns the outcome into an exit status. Run
 * converts the bytes, lets Dispatch do the work and then closes the output; a failed close
 * replaces whatever status the command returned. Dispatch handles the tool's own options and hands
 * the remaining words to the subcommand found by name.
 */
#include "cli/BatchTool.h"

#include "cli/CliPrompter.h"
#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
#include "cli/ExitStatus.h"
#include "cli/ToolOutput.h"
#include "cli/ToolUsage.h"

#include <QCommandLineParser>

#ifndef PLIX_VERSION
#define PLIX_VERSION "0"
#endif

namespace plix {

// The stream m_out writes through `out`, which is kept by reference and so must outlive this
// object.
BatchTool::BatchTool(ToolOutput& out, std::ostream& err, std::string historyFolder, bool errIsTerminal)
    : m_output(out), m_out(&out), m_err(err), m_historyFolder(std::move(historyFolder))
{
    if (errIsTerminal) m_progress.emplace(err);
}

int BatchTool::Run(const std::vector<std::string>& arguments)
{
    const int status = Dispatch(ToArguments(arguments));
    if (m_output.Close()) return status;
    m_err << CliPrompter::kPrefix << "write error: " << m_output.FailureText() << '\n';
    return m_writeFailed;
}

int BatchTool::Dispatch(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Options after the first plain word are left for the subcommand: "--help goto" prints the
    // tool's help, "goto --help" that of goto.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version(QStringList{"v", "version"});
    parser.addOption(help);
    parser.addOption(version);
    if (!parser.parse(arguments)) {
        m_err << CliPrompter::kPrefix << ParserErrorText(parser, arguments) << '\n' << ShortToolUsage();
        return ExitStatus::kBadUsage;
    }
    if (parser.isSet(help)) {
        m_out << ToolUsage();
        return ExitStatus::kDone;
    }
    if (parser.isSet(version)) {
        m_out << kCliProgram << ' ' << PLIX_VERSION << '\n';
        return ExitStatus::kDone;
    }
    const QStringList rest = parser.positionalArguments();
    if (rest.isEmpty()) {
        m_err << CliPrompter::kPrefix << "no command given\n" << ToolUsage();
        return ExitStatus::kBadUsage;
    }
    const Subcommand* command = FindSubcommand(FromArgument(rest.front()));
    if (!command) {
        m_err << CliPrompter::kPrefix << "unknown command \"" << FromArgument(rest.front()) << "\"\n"
              << ToolUsage();
        return ExitStatus::kBadUsage;
    }
    // Set before the command runs because Run reads it afterwards; runs that end earlier keep the
    // default, kRefused.
    m_writeFailed = command->writeFailed;
    // On a terminal a message must not land at the end of a progress line.
    std::ostream& err = m_progress ? m_progress->Messages() : m_err;
    ChangeProgress* progress = m_progress ? &*m_progress : nullptr;
    // The command's name stays first in `rest`, where the subcommand's parser expects a program
    // name and skips it.
    return command->run(CommandContext{m_out, err, m_historyFolder, progress}, rest);
}

}  // namespace plix
