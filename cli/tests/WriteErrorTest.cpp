// Standard output that cannot be written, run as real processes: every
// command reports the first failed write and stops, with status 1, but find
// and diff, whose 1 means "nothing found" and "they differ", with 2.
#include "cli/tests/CliProcess.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace plix::testing {
namespace {

std::string WriteError(int code)
{
    return "plix-tindrel-cli: write error: " + std::string(std::strerror(code)) + "\n";
}

class WriteErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        movie = dir.Write("movie.pxr", original);
        ASSERT_EQ(RunCli({"pattern", pattern, "--players", "3", "--hold", "1:A"}, state).status, 0);
        ASSERT_EQ(RunCli({"insert", movie, "--start=1", "--duration=2", "--hold=1:A"}, state).status, 0);
        inserted = TempDir::Read(movie);
    }

    // The tool run by the shell `script`, which gets the tool as $0 and `arguments` as "$@".
    CliRun RunThroughShell(const std::string& script, std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"-c", script, CliPath()});
        return RunProgram("/bin/sh", arguments, state);
    }

    TempDir dir;
    const std::string state = dir.File("state");
    const std::string pattern = dir.File("a.pat");
    const Bytes original = MovieOfFrames(10);
    std::string movie;
    Bytes inserted;
};

TEST_F(WriteErrorTest, EveryCommandReportsTheFailedWrite)
{
    struct Target {
        const char* redirection;
        int error;
    };
    // A closed standard output must not become the movie's descriptor either:
    // the movie's bytes are checked after every run.
    const Target targets[] = {{"> /dev/full", ENOSPC}, {">&-", EBADF}};
    struct Row {
        std::vector<std::string> arguments;
        const Bytes* movieAfter;
    };
    const Row rows[] = {
        {{"info", movie}, &inserted},
        {{"show", movie}, &inserted},
        {{"history", movie}, &inserted},
        {{"info", movie, "--json"}, &inserted},
        {{"show", movie, "--json"}, &inserted},
        {{"history", movie, "--json"}, &inserted},
        {{"pattern", pattern}, &inserted},
        // The step is taken; only its line is lost.
        {{"undo", movie}, &original},
        {{"redo", movie}, &inserted},
        {{"recover", movie, "--keep"}, &inserted},
        {{"--help"}, &inserted},
        {{"--version"}, &inserted},
        {{"insert", "--help"}, &inserted},
    };
    for (const Target& target : targets) {
        for (const Row& row : rows) {
            SCOPED_TRACE(target.redirection + (" " + row.arguments.front()));
            const CliRun run =
                RunThroughShell(std::string("exec \"$0\" \"$@\" ") + target.redirection, row.arguments);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, WriteError(target.error));
            EXPECT_EQ(TempDir::Read(movie), *row.movieAfter);
        }
    }
    // Nothing printed means nothing to fail.
    const CliRun run = RunThroughShell("exec \"$0\" \"$@\" > /dev/full",
                                       {"insert", movie, "--start=3", "--duration=1", "--hold=1:B"});
    EXPECT_EQ(run.status, 0) << run.err;
}

// Each command that reads, on output that takes nothing: a full disk, a
// reader gone with SIGPIPE ignored (the write's EPIPE is the failure), and a
// reader gone with SIGPIPE as it is by default, which ends the run as it
// ends any program writing to a pipe. None of them may say "nothing found",
// "they differ" or done.
TEST_F(WriteErrorTest, EachReadingCommandFailsWithItsOwnStatus)
{
    ASSERT_EQ(RunCli({"mark", movie, "--frame", "2", "--note", "here"}, state).status, 0);
    const std::string other = dir.Write("other.pxr", original);
    struct Row {
        std::vector<std::string> arguments;
        int failed;
    };
    const Row rows[] = {
        {{"info", movie}, 1},
        {{"show", movie}, 1},
        {{"show", movie, "--json"}, 1},
        {{"history", movie}, 1},
        {{"markers", movie}, 1},
        {{"markers", movie, "--json"}, 1},
        {{"find", movie, "--held", "1:A"}, 2},
        {{"find", movie, "--held", "1:A", "--json"}, 2},
        {{"find", movie, "--note", "here"}, 2},
        {{"diff", movie, other}, 2},
        {{"diff", movie, other, "--json"}, 2},
        {{"find", "--help"}, 2},
        {{"diff", "--help"}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.front() + " " + row.arguments.back());
        // Each prints something when it can.
        const CliRun printed = RunCli(row.arguments, state);
        ASSERT_NE(printed.out, "");
        ASSERT_EQ(printed.status, row.arguments.front() == "diff" && row.arguments.back() != "--help" ? 1 : 0)
            << printed.err;

        CliRun run = RunCliWithLostOutput(row.arguments, state, LostOutput::FullDisk);
        EXPECT_EQ(run.status, row.failed);
        EXPECT_EQ(run.err, WriteError(ENOSPC));
        run = RunCliWithLostOutput(row.arguments, state, LostOutput::ClosedPipeSigpipeIgnored);
        EXPECT_EQ(run.status, row.failed);
        EXPECT_EQ(run.err, WriteError(EPIPE));
        run = RunCliWithLostOutput(row.arguments, state, LostOutput::ClosedPipe);
        EXPECT_EQ(run.signal, SIGPIPE);
        EXPECT_EQ(run.status, -1);
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(TempDir::Read(movie), inserted);
}

// Without stopping, the longest movie there can be would take many minutes
// of CPU time; the shell's limit ends such a run long before.
TEST_F(WriteErrorTest, ShowStopsAtTheFirstFailedWrite)
{
    const std::string longest = dir.Write("longest.pxr", MovieOfFrames(1));
    ASSERT_EQ(::truncate(longest.c_str(), 64 + 3 * 2147483647LL), 0);
    const std::string firstLine = RunCli({"show", longest, "--count=1"}, state).out;
    ASSERT_NE(firstLine, "");

    CliRun run = RunThroughShell("ulimit -t 10; exec \"$0\" \"$@\" > /dev/full", {"show", longest});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, WriteError(ENOSPC));
    run = RunThroughShell("ulimit -t 10; exec \"$0\" \"$@\" > /dev/full", {"show", longest, "--json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, WriteError(ENOSPC));

    // A reader that goes after one line, with SIGPIPE ignored: the write fails with EPIPE.
    const std::string status = dir.File("status");
    run = RunThroughShell(
        "ulimit -t 10; trap '' PIPE; { \"$0\" \"$@\"; echo $? > '" + status + "'; } | head -n 1",
        {"show", longest});
    EXPECT_EQ(run.out, firstLine);
    EXPECT_EQ(run.err, WriteError(EPIPE));
    const Bytes exited = TempDir::Read(status);
    EXPECT_EQ(std::string(exited.begin(), exited.end()), "1\n");
}

}  // namespace
}  // namespace plix::testing
