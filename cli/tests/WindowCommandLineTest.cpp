// The window program's own command line, run as a process.
#include "cli/tests/CliProcess.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace plix::testing {
namespace {

TEST(WindowCommandLine, HelpVersionAndBadUsage)
{
    TempDir dir;
    CliRun run = RunProgram(WindowProgramPath(), {"--version"}, dir.Path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "plix-tindrel " PLIX_TEST_VERSION "\n");
    run = RunProgram(WindowProgramPath(), {"--help"}, dir.Path());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("[options] [FILE]"), std::string::npos) << run.out;
    struct Row {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Row rows[] = {
        {{"--frob"}, "plix-tindrel: Unknown option 'frob'.\n"},
        {{"a.pxr", "b.pxr"}, "plix-tindrel: Only one file can be opened.\n"},
    };
    for (const Row& row : rows) {
        run = RunProgram(WindowProgramPath(), row.arguments, dir.Path());
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Usage: "), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Asked where no display is, the answers are Qt's, as with one, and no window system is needed for them.
TEST(WindowCommandLine, HelpAndVersionNeedNoDisplay)
{
    TempDir dir;
    const std::string usage = "Usage: " + WindowProgramPath() +
                              " [options] [FILE]\n"
                              "Writes controller input patterns into Plix movies (.pxr).\n"
                              "\n"
                              "Options:\n";
    const std::string help = usage +
                             "  -h, --help     Displays help on commandline options.\n"
                             "  --help-all     Displays help including Qt specific options.\n"
                             "  -v, --version  Displays version information.\n"
                             "\n"
                             "Arguments:\n"
                             "  FILE           A movie (.pxr) to open or a pattern file (.pat) to load.\n";
    struct Row {
        std::vector<std::string> arguments;
        std::string out;
    };
    const Row rows[] = {
        {{"--version"}, "plix-tindrel " PLIX_TEST_VERSION "\n"},
        {{"-v"}, "plix-tindrel " PLIX_TEST_VERSION "\n"},
        {{"--help"}, help},
        {{"-h"}, help},
        {{"a.pxr", "--help"}, help},
        // Help comes first, as it always did.
        {{"--version", "--help-all", "--help"}, help},
    };
    for (const Row& row : rows) {
        const CliRun run = RunWindowProgramWithoutDisplay(row.arguments, dir.Path());
        EXPECT_EQ(run.status, 0) << row.arguments.front();
        EXPECT_EQ(run.out, row.out) << row.arguments.front();
    }
    // Answered by the QApplication, once Qt has taken its own options out: the same words.
    EXPECT_EQ(RunWindowProgramWithoutDisplay({"-platform", "offscreen", "--help"}, dir.Path()).out, help);

    // Qt's window options are listed too.
    const CliRun all = RunWindowProgramWithoutDisplay({"--help-all"}, dir.Path());
    EXPECT_EQ(all.status, 0);
    EXPECT_TRUE(all.out.starts_with(usage + "  -h, --help  ")) << all.out;
    for (const char* line : {"\n  --help-all  ", "\n  -v, --version  ",
                             "\n  --platform <platformName[:options]>  ", "\nArguments:\n  FILE  "})
        EXPECT_NE(all.out.find(line), std::string::npos) << line << " in\n" << all.out;
}

std::vector<std::string> FormatUnchanged(const std::string& path);

// The batch tool's try of a change of `path`, repeated until the window
// holds the movie (or 20 seconds have passed): what the last try said.
CliRun ChangeOnceHeld(const std::string& path, const std::string& state)
{
    CliRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        run = RunCli(FormatUnchanged(path), state);
    } while (run.status == 0 && std::chrono::steady_clock::now() < deadline);
    return run;
}

// A command line the window does not take is judged before anything needs a
// display: the usage and status 2, not Qt's failure to find a platform. Qt's
// own options are left to Qt, wherever they stand, so "--" ends nothing.
TEST(WindowCommandLine, ABadCommandLineIsRefusedWithoutADisplay)
{
    TempDir dir;
    const std::string usage = "Usage: " + WindowProgramPath() + " [options] [FILE]\n";
    struct Row {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Row rows[] = {
        {{"--bogus"}, "plix-tindrel: Unknown option 'bogus'.\n"},
        {{"a.pxr", "b.pxr"}, "plix-tindrel: Only one file can be opened.\n"},
        {{"--", "--x"}, "plix-tindrel: Unknown option 'x'.\n"},
        {{"-platform", "xcb", "--bogus"}, "plix-tindrel: Unknown option 'bogus'.\n"},
        {{"--platform", "offscreen", "a.pxr", "b.pxr"}, "plix-tindrel: Only one file can be opened.\n"},
        {{"-qwindowtitle", "T", "-style", "fusion", "--bogus"}, "plix-tindrel: Unknown option 'bogus'.\n"},
        // xcb's own options are Qt's only where xcb is the platform.
        {{"-display", ":0", "--frob"}, "plix-tindrel: Unknown option 'frob'.\n"},
        {{"-platform", "offscreen", "-display", ":0"},
         "plix-tindrel: Unknown options: d, i, s, p, l, a, y.\n"},
        // One that needs a value and has none is no option of Qt's.
        {{"-platform"}, "plix-tindrel: Unknown options: p, l, a, t, f, o, r, m.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.back());
        const CliRun run = RunWindowProgramWithoutDisplay(row.arguments, dir.Path());
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.starts_with(row.message + usage)) << run.err;
        EXPECT_EQ(run.err.find("qt.qpa"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Where there is no display, a good command line starts the window as ever on
// the platform it names, and opens the file it names.
TEST(WindowCommandLine, AGoodCommandLineStillStartsWithoutADisplay)
{
    TempDir dir;
    const std::string path = dir.Write("given.pxr", MovieOfFrames(4));
    const pid_t window = StartWindowProgramWithoutDisplay(
        {"-platform", "offscreen", "-qwindowtitle", "T", "--", "given.pxr"}, dir.File("state"), dir.Path());
    ASSERT_GT(window, 0);
    CliRun run = ChangeOnceHeld(path, dir.File("state"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "plix-tindrel-cli: " + path + ": File already open\n");
    ::kill(window, SIGTERM);
    int status = 0;
    ::waitpid(window, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// Text that cannot be written is a failure the caller hears of, not a success.
TEST(WindowCommandLine, AnswersThatCannotBeWrittenFail)
{
    TempDir dir;
    const std::string message = std::string("plix-tindrel: write error: ") + std::strerror(ENOSPC) + "\n";
    for (const char* option : {"--version", "--help", "--help-all"}) {
        const CliRun run = RunWindowProgramWithoutDisplay({option}, dir.Path(), "/dev/full");
        EXPECT_EQ(run.status, 1) << option;
        EXPECT_TRUE(run.err.ends_with(message)) << option << ": " << run.err;
    }
}

// A command that would change the movie, and changes nothing while the
// movie is free: switching a 3-player movie to the format it has.
std::vector<std::string> FormatUnchanged(const std::string& path)
{
    return {"format", path, "--players", "3"};
}

// The movie named (relative to the working folder) is open in the window:
// the batch tool finds it held, and may still read it.
TEST(WindowCommandLine, TheMovieGivenIsOpenedOnceTheWindowIsUp)
{
    TempDir dir;
    const std::string path = dir.Write("given.pxr", MovieOfFrames(4));
    ASSERT_EQ(RunCli(FormatUnchanged(path), dir.File("state")).status, 0);
    const pid_t window = StartProgram(WindowProgramPath(), {"given.pxr"}, dir.File("state"), dir.Path());
    ASSERT_GT(window, 0);
    CliRun run = ChangeOnceHeld(path, dir.File("state"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "plix-tindrel-cli: " + path + ": File already open\n");
    run = RunCli({"info", path}, dir.File("state"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Frames: 4\nFormat: 3-player\nSize: 76 bytes\n");
    ::kill(window, SIGTERM);
    int status = 0;
    ::waitpid(window, &status, 0);
    // Released with the window.
    EXPECT_EQ(RunCli(FormatUnchanged(path), dir.File("state")).status, 0);
}

// A name that is not UTF-8, decoded and encoded again, would name the file
// beside it; the window opens the file of the bytes given.
TEST(WindowCommandLine, ANameThatIsNotUtf8OpensTheFileOfItsBytes)
{
    TempDir dir;
    const std::string name = "r\xe9.pxr";
    const std::string path = dir.Write(name, MovieOfFrames(4));
    const std::string decoy = dir.Write("r\xef\xbf\xbd.pxr", MovieOfFrames(4));
    const pid_t window = StartProgram(WindowProgramPath(), {name}, dir.File("state"), dir.Path());
    ASSERT_GT(window, 0);
    CliRun run = ChangeOnceHeld(path, dir.File("state"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(RunCli(FormatUnchanged(decoy), dir.File("state")).status, 0) << "the other file is not held";
    ::kill(window, SIGTERM);
    int status = 0;
    ::waitpid(window, &status, 0);
}

}  // namespace
}  // namespace plix::testing
