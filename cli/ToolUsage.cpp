/*
 * Builds the tool's usage text from a fixed opening, the usage string of each table row in table
 * order, and a fixed ending. A row whose string is empty adds nothing to the list.
 */
#include "cli/ToolUsage.h"

#include "cli/CommandTable.h"

namespace plix {

std::string ToolUsage()
{
    std::string usage =
        "Usage: plix-tindrel-cli COMMAND [ARGUMENTS]\n"
        "Changes and shows Plix movies (.pxr) and input patterns (.pat) as the Plix Tindrel window does,\n"
        "with the same undo history.\n"
        "\n"
        "Commands:\n";
    for (const Subcommand& command : Subcommands()) usage += command.usage;
    usage +=
        "\n"
        "Options:\n"
        "  -h, --help     this text; COMMAND --help describes one command\n"
        "  -v, --version  the version\n"
        "\n"
        "Exit status: 0 done, 1 the file or the range was refused or a write failed, 2 bad usage.\n";
    return usage;
}

}  // namespace plix
