#include "cli/BatchTool.h"
#include "cli/ToolOutput.h"
#include "history/MovieStateFolder.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>

#include <iostream>
#include <string>
#include <vector>

namespace {

// A closed standard descriptor would be taken by the next file opened, the
// movie among them, and what is printed would land in it. /dev/null holds
// it instead, opened for reading only, so writes to it fail as on a closed one.
void HoldClosedStandardDescriptors()
{
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(descriptor, F_GETFD) != -1) continue;
        const int held = ::open("/dev/null", O_RDONLY);
        if (held >= 0 && held != descriptor) {
            ::dup2(held, descriptor);
            ::close(held);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    HoldClosedStandardDescriptors();
    // QtCore only for the arguments: no display, no event loop.
    QCoreApplication application(argc, argv);
    plix::ToolOutput out(STDOUT_FILENO);
    plix::BatchTool tool(out, std::cerr, plix::MovieStateFolder::DefaultBase(), ::isatty(STDERR_FILENO) == 1);
    // The bytes themselves, which QCoreApplication::arguments() would decode.
    return tool.Run(std::vector<std::string>(argv, argv + argc));
}
