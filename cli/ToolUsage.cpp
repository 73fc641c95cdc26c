/*
 * Builds the tool's help texts from one shared usage line; the long text takes its command list
 * from Subcommands(), so a command added there shows up without a change to this code.
 */
#include "cli/ToolUsage.h"

#include "cli/CommandTable.h"

namespace plix {
namespace {

constexpr char kUsageLine[] = "Usage: plix-tindrel-cli COMMAND [ARGUMENTS]\n";

}  // namespace

std::string ShortToolUsage()
{
    // The array is made a std::string first, because + does not join two character arrays.
    return std::string(kUsageLine) + "Try \"plix-tindrel-cli --help\".\n";
}

std::string ToolUsage()
{
    std::string usage = std::string(kUsageLine) +
                        "Changes and shows Plix movies (.pxr) and input patterns (.pat) as the Plix\n"
                        "Tindrel window does, with the same undo history.\n"
                        "\n"
                        "Commands:\n";
    // Each command's text must bring its own line end, as nothing is put between them.
    for (const Subcommand& command : Subcommands()) usage += command.usage;
    usage +=
        "\n"
        "Options:\n"
        "  -h, --help     this text; COMMAND --help describes one command\n"
        "  -v, --version  the version\n"
        "\n"
        "Exit status: 0 done, 1 the file or the range was refused or a write failed,\n"
        "2 bad usage. find and diff: 0 found or the same, 1 none found or they\n"
        "differ, 2 bad usage or any failure (a refused file, a failed write).\n";
    return usage;
}

}  // namespace plix
