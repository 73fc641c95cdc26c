// Progress on standard error: the line a terminal shows, and that nothing
// but messages reaches standard error when it is no terminal.
#include "cli/TerminalProgress.h"
#include "cli/tests/CliProcess.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <sstream>

namespace plix::testing {
namespace {

using std::chrono::milliseconds;

TEST(TerminalProgressTest, TheLineAsItIsDrawn)
{
    struct Step {
        enum Kind { Begin, Advance, Message, End } kind;
        std::uint64_t frames = 0;  // Begin: the total; Advance: done so far
        int atMs = 0;
        std::string text = {};  // Begin: what; Message: the message
    };
    const std::string what = "Delete frames 1 to 5";
    const std::string error = "plix-tindrel-cli: Error 61 when writing to the file\n";
    struct Row {
        const char* name;
        std::vector<Step> steps;
        std::string shown;
    };
    const Row rows[] = {
        {"the first count at once, the last at the end",
         {{Step::Begin, 100, 0, what}, {Step::Advance, 50, 0}, {Step::Advance, 100, 10}, {Step::End, 0, 10}},
         "Delete frames 1 to 5: 50 of 100 frames\rDelete frames 1 to 5: 100 of 100 frames\n"},
        {"drawn again no sooner than a quarter second after the last time",
         {{Step::Begin, 100, 0, what},
          {Step::Advance, 10, 0},
          {Step::Advance, 20, 100},
          {Step::Advance, 30, 249},
          {Step::Advance, 40, 250},
          {Step::Advance, 50, 400},
          {Step::Advance, 60, 500},
          {Step::End, 0, 500}},
         "Delete frames 1 to 5: 10 of 100 frames\rDelete frames 1 to 5: 40 of 100 frames\r"
         "Delete frames 1 to 5: 60 of 100 frames\n"},
        {"a message ends the line before it",
         {{Step::Begin, 100, 0, what},
          {Step::Advance, 10, 0},
          {Step::Message, 0, 5, error},
          {Step::End, 0, 5}},
         "Delete frames 1 to 5: 10 of 100 frames\n" + error},
        {"after a message the count goes on on a line of its own",
         {{Step::Begin, 100, 0, what},
          {Step::Advance, 10, 0},
          {Step::Message, 0, 5, error},
          {Step::Advance, 20, 10},
          {Step::End, 0, 10}},
         "Delete frames 1 to 5: 10 of 100 frames\n" + error + "Delete frames 1 to 5: 20 of 100 frames\n"},
        {"a change refused before its first frame shows only the message",
         {{Step::Begin, 100, 0, what}, {Step::Message, 0, 0, error}, {Step::End, 0, 0}},
         error},
        {"a change of no whole frame has nothing to count",
         {{Step::Begin, 0, 0, "2-Player format"}, {Step::Advance, 0, 0}, {Step::End, 0, 0}},
         ""},
        {"the next change starts a line of its own",
         {{Step::Begin, 4, 0, "Insert into frames 1 to 2"},
          {Step::Advance, 4, 0},
          {Step::End, 0, 0},
          {Step::Begin, 4, 1, "Undo"},
          {Step::Advance, 2, 1},
          {Step::End, 0, 1}},
         "Insert into frames 1 to 2: 4 of 4 frames\nUndo: 2 of 4 frames\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::ostringstream terminal;
        const auto start = std::chrono::steady_clock::time_point{};
        int nowMs = 0;
        TerminalProgress progress(terminal, [&] { return start + milliseconds(nowMs); });
        for (const Step& step : row.steps) {
            nowMs = step.atMs;
            switch (step.kind) {
                case Step::Begin:
                    progress.Begin(step.text, step.frames, true);
                    break;
                case Step::Advance:
                    // Nobody at a terminal can press Cancel, even where stopping would be safe.
                    EXPECT_TRUE(progress.Advance(step.frames));
                    break;
                case Step::Message:
                    progress.Messages() << step.text;
                    break;
                case Step::End:
                    progress.End();
                    break;
            }
        }
        EXPECT_EQ(terminal.str(), row.shown);
    }
}

// One progress line: each time it was drawn, as "<what>: N of M frames".
struct Draw {
    std::string what;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
};

// The lines of `shown`, each split where it was drawn again; fails the test
// on any text that is no progress line.
std::vector<std::vector<Draw>> ProgressLines(const std::string& shown)
{
    static const std::regex kDraw("(.+): ([0-9]+) of ([0-9]+) frames");
    std::vector<std::vector<Draw>> lines;
    std::istringstream in(shown);
    for (std::string line; std::getline(in, line);) {
        std::vector<Draw>& draws = lines.emplace_back();
        std::istringstream parts(line);
        for (std::string part; std::getline(parts, part, '\r');) {
            std::smatch match;
            if (!std::regex_match(part, match, kDraw)) {
                ADD_FAILURE() << "not a progress line: \"" << part << "\"";
                continue;
            }
            draws.push_back({match[1], std::stoull(match[2]), std::stoull(match[3])});
        }
    }
    EXPECT_TRUE(shown.empty() || shown.back() == '\n') << "the last line is not ended";
    return lines;
}

// `draws` are one change called `what` counted up to its total.
void ExpectCountedUp(const std::vector<Draw>& draws, const std::string& what)
{
    ASSERT_FALSE(draws.empty());
    for (std::size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].what, what);
        EXPECT_EQ(draws[i].total, draws.front().total);
        if (i > 0) {
            EXPECT_GT(draws[i].done, draws[i - 1].done);
        }
    }
    EXPECT_GT(draws.back().total, 0u);
    EXPECT_EQ(draws.back().done, draws.back().total);
}

struct ErrorRun {
    int status = -1;
    std::string err;
    milliseconds took{};
};

class ProgressProcessTest : public ::testing::Test {
protected:
    // Runs the tool with its standard error on a terminal or a pipe, and
    // returns what arrived there.
    ErrorRun Run(const std::vector<std::string>& arguments, bool terminal)
    {
        int reader = -1;
        int writer = -1;
        if (terminal) {
            reader = ::posix_openpt(O_RDWR | O_NOCTTY);
            EXPECT_GE(reader, 0);
            EXPECT_EQ(::grantpt(reader), 0);
            EXPECT_EQ(::unlockpt(reader), 0);
            writer = ::open(::ptsname(reader), O_RDWR | O_NOCTTY | O_CLOEXEC);
            // Raw, so the bytes arrive as written: no "\r" added before "\n".
            termios mode{};
            EXPECT_EQ(::tcgetattr(writer, &mode), 0);
            ::cfmakeraw(&mode);
            EXPECT_EQ(::tcsetattr(writer, TCSANOW, &mode), 0);
        } else {
            int ends[2];
            EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
            reader = ends[0];
            writer = ends[1];
        }
        ::fcntl(reader, F_SETFD, FD_CLOEXEC);
        ::fcntl(reader, F_SETFL, O_NONBLOCK);
        const auto started = std::chrono::steady_clock::now();
        const pid_t child = StartCli(arguments, dir.File("state"), writer);
        ErrorRun run;
        // Read while it runs; this end of the writer stays open, so the
        // terminal never hangs up and what is left is read after the exit.
        bool exited = false;
        char buffer[4096];
        while (true) {
            pollfd ready{reader, POLLIN, 0};
            (void)::poll(&ready, 1, exited ? 0 : 20);
            const ssize_t got = ::read(reader, buffer, sizeof buffer);
            if (got > 0) {
                run.err.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (exited) break;
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) {
                exited = true;
                run.took =
                    std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - started);
                if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
            }
        }
        ::close(reader);
        ::close(writer);
        return run;
    }

    TempDir dir;
};

// The changing commands in turn on one 10-frame movie, each with the step
// it makes (empty: nothing to count).
struct Command {
    std::vector<std::string> arguments;  // after the command's name and the movie
    std::string name;
    std::string what;
};

const Command kCommands[] = {
    {{"--start=1", "--duration=2", "--hold=1:A"}, "insert", "Insert into frames 1 to 2"},
    {{"--at=3", "--count=2"}, "insert-frames", "Insert 2 blank frames at frame 3"},
    {{"--start=1", "--duration=2", "--times=3"}, "clone-frames", "Clone frames 1 to 2 3 times"},
    {{"--start=2", "--duration=4"}, "delete-frames", "Delete frames 2 to 5"},
    {{"--frames=5"}, "truncate", "Truncate movie to 5 frames"},
    {{}, "undo", "Undo Truncate movie to 5 frames"},
    {{}, "redo", "Redo Truncate movie to 5 frames"},
    // Only the flag byte changes: not one frame to count.
    {{"--players=2"}, "format", ""},
};

std::vector<std::string> ArgumentsOf(const Command& command, const std::string& movie)
{
    std::vector<std::string> arguments = {command.name, movie};
    arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
    return arguments;
}

TEST_F(ProgressProcessTest, ATerminalSeesOneCountedLineForEveryChange)
{
    const std::string movie = dir.Write("watched.pxr", MovieOfFrames(10));
    for (const Command& command : kCommands) {
        SCOPED_TRACE(command.name);
        const ErrorRun run = Run(ArgumentsOf(command, movie), true);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<std::vector<Draw>> lines = ProgressLines(run.err);
        if (command.what.empty()) {
            EXPECT_EQ(run.err, "");
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << run.err;
        ExpectCountedUp(lines.front(), command.what);
    }
}

TEST_F(ProgressProcessTest, APipeGetsNoProgressAtAll)
{
    const std::string movie = dir.Write("piped.pxr", MovieOfFrames(10));
    for (const Command& command : kCommands) {
        SCOPED_TRACE(command.name);
        const ErrorRun run = Run(ArgumentsOf(command, movie), false);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
    }
    const ErrorRun refused = Run({"delete-frames", movie, "--start=6", "--duration=1"}, false);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "plix-tindrel-cli: " + movie + ": Frame 6 is not in the movie, which has 5 frames.\n");
}

TEST_F(ProgressProcessTest, ALongChangeIsDrawnAFewTimesASecond)
{
    // Megabytes before and after: the session counts many chunks.
    const std::string movie = dir.Write("long.pxr", MovieOfFrames(8'000'000));
    const ErrorRun run = Run({"delete-frames", movie, "--start=1", "--duration=5"}, true);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::vector<Draw>> lines = ProgressLines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    ExpectCountedUp(lines.front(), "Delete frames 1 to 5");
    // The first draw, the last, and one for each quarter second between.
    EXPECT_LE(lines.front().size(),
              2 + static_cast<std::size_t>(run.took / TerminalProgress::kRedrawInterval))
        << run.err;
}

}  // namespace
}  // namespace plix::testing
