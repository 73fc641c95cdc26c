// "-" names standard input for the commands that only read a movie (info,
// show, find, diff, and take's OTHER), through a pipe or a redirected file;
// every other command refuses it.
#include "cli/tests/CliProcess.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SameBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace plix::testing {
namespace {

std::string FirstLine(const std::string& text)
{
    // Text with no newline comes back whole: find then gives npos, and substr(0, npos) takes
    // everything.
    return text.substr(0, text.find('\n'));
}

std::string AsText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class StandardInputTest : public ::testing::Test {
protected:
    // The tool with `input` on standard input and its temporary files in the test's own folder.
    CliRun Run(const std::vector<std::string>& arguments, const StandardInput& input)
    {
        // The folder has to exist before the tool starts, and LeftNothing needs it too: is_empty
        // throws on a path that is missing.
        std::filesystem::create_directories(dir.File("tmp"));
        // With sh -c the word after the script becomes $0, here the tool, and the rest become
        // "$@", so arguments pass through without being split again. exec puts the tool in the
        // shell's place, so it reads the given input directly and its exit status is the one
        // returned.
        std::vector<std::string> line = {"-c", "TMPDIR=" + dir.File("tmp") + " exec \"$0\" \"$@\"",
                                         CliPath()};
        line.insert(line.end(), arguments.begin(), arguments.end());
        return RunProgramWithInput("/bin/sh", line, dir.File("state"), input, dir.Path());
    }

    // Call this only after Run, which makes the tmp folder. A command that only reads must leave
    // no copy in tmp and must not even create the state folder.
    bool LeftNothing() const
    {
        return std::filesystem::is_empty(dir.File("tmp")) && !std::filesystem::exists(dir.File("state"));
    }

    TempDir dir;
};

// Longer than a pipe holds, so the copy takes many reads.
TEST_F(StandardInputTest, InfoShowAndFindReadAMovieFromStandardInputAsFromItsFile)
{
    const Bytes movie = MovieOfNumberedFrames(100000, 0x07);
    const std::string path = dir.Write("run.pxr", movie);
    const std::vector<std::vector<std::string>> commands = {{"info"},
                                                            {"show"},
                                                            {"show", "--from", "99998"},
                                                            {"show", "--from=5", "--count=3"},
                                                            {"find", "--changed"}};
    for (const StandardInput::Through through :
         {StandardInput::Through::Pipe, StandardInput::Through::File}) {
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(command.back());
            std::vector<std::string> named = command;
            // The movie goes right after the command's name and before its options: {"show",
            // "--from", "99998"} becomes show run.pxr --from 99998, and below show - --from 99998.
            named.insert(named.begin() + 1, path);
            std::vector<std::string> piped = command;
            piped.insert(piped.begin() + 1, "-");
            // The run by name has a state folder of its own, so whatever it keeps there cannot
            // upset LeftNothing, which looks at "state".
            const CliRun expected = RunCli(named, dir.File("named-state"));
            // A failed reference run would make the comparisons below meaningless, so the test
            // stops here.
            ASSERT_EQ(expected.status, 0) << expected.err;
            const CliRun run = Run(piped, {AsText(movie), through});
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, expected.out);
            EXPECT_EQ(run.err, "");
            EXPECT_TRUE(LeftNothing());
        }
    }
    // The size follows from the layout, a 64-byte header and 3 bytes a frame: 64 + 3 * 100000 =
    // 300064.
    EXPECT_EQ(Run({"info", "-"}, {AsText(movie)}).out,
              "Frames: 100000\nFormat: 2-player\nSize: 300064 bytes\n");
}

// diff reads either movie from standard input, or from a pipe by its name,
// as from its file; it holds one movie only.
TEST_F(StandardInputTest, DiffReadsEitherMovieFromStandardInputOrAPipe)
{
    Bytes changed = MovieOfNumberedFrames(100000, 0x07);
    // Puts 37 new frames (111 bytes) after the first 500, so the second movie has 100037 frames.
    changed.insert(changed.begin() + 64 + 3 * 500, 3 * 37, 0xFF);
    // Flips one bit in the first byte of frame 90001. As this comes after the insertion, that is
    // frame 89964 of the first movie, so the two movies differ in two separate places.
    changed[64 + 3 * 90000] ^= 0x01;
    const Bytes movie = MovieOfNumberedFrames(100000, 0x07);
    const std::string a = dir.Write("a.pxr", movie);
    const std::string b = dir.Write("b.pxr", changed);
    for (const std::vector<std::string>& options : {std::vector<std::string>{},
                                                    {"--summary"},
                                                    {"--by-frame", "--count=600"},
                                                    {"--json", "--count=600"}}) {
        SCOPED_TRACE(options.empty() ? "normal form" : options.front());
        std::vector<std::string> named = {"diff", a, b};
        named.insert(named.end(), options.begin(), options.end());
        const CliRun expected = RunCli(named, dir.File("named-state"));
        // Status 1 is diff's answer for movies that differ; 2 is kept for usage errors, as the "-"
        // "-" case below shows.
        ASSERT_EQ(expected.status, 1) << expected.err;
        // These are positions in {"diff", a, b}: 1 replaces the first movie with "-", 2 the
        // second. The input must then be that same movie, or the output would differ for the wrong
        // reason.
        for (const std::size_t piped : {std::size_t{1}, std::size_t{2}}) {
            std::vector<std::string> arguments = named;
            arguments[piped] = "-";
            const CliRun run = Run(arguments, {AsText(piped == 1 ? movie : changed)});
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_EQ(run.out, expected.out);
            EXPECT_TRUE(LeftNothing());
        }
    }
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // cat runs in the background because opening a fifo to write blocks until a reader opens it.
    // The status of diff is saved in s before wait, which would overwrite $?, and wait lets cat
    // finish before the shell exits.
    const CliRun throughFifo =
        RunProgram("/bin/sh",
                   {"-c", "cat \"$1\" > \"$2\" & \"$0\" diff \"$3\" \"$2\" --summary; s=$?; wait; exit $s",
                    CliPath(), b, fifo, a},
                   dir.File("state"));
    EXPECT_EQ(throughFifo.status, 1) << throughFifo.err;
    EXPECT_EQ(throughFifo.out, RunCli({"diff", a, b, "--summary"}, dir.File("named-state")).out);

    const CliRun both = Run({"diff", "-", "-"}, {AsText(movie)});
    EXPECT_EQ(both.status, 2);
    // Only the first line is compared, so text after it on standard error can change freely.
    EXPECT_EQ(FirstLine(both.err),
              "plix-tindrel-cli: diff: standard input (\"-\") holds one movie; name a file "
              "for the other");
}

// take reads OTHER from standard input (a pipe or a redirected file) or
// from a pipe by its name as from its file, copied once and removed after;
// the step names where it came from.
TEST_F(StandardInputTest, TakeReadsTheOtherMovieFromStandardInputOrAPipe)
{
    const Bytes movie = MovieOfNumberedFrames(100000, 0x07);
    Bytes other = movie;
    // The same two edits as in the diff test, an inserted run and one changed byte far from it,
    // which is why each step reads "Take 2 places".
    other.insert(other.begin() + 64 + 3 * 500, 3 * 37, 0xFF);
    other[64 + 3 * 90000] ^= 0x01;
    const std::string path = dir.Write("a.pxr", movie);
    const std::string otherPath = dir.Write("b.pxr", other);
    // Each take is undone after it, so each earlier one stays as a branch of its own.
    std::vector<std::string> undone;
    // Checks one successful take, then undoes it so the next starts from the same bytes. `from` is
    // the source name the history step should show.
    const auto takenAndUndone = [&](const CliRun& run, const std::string& from) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(SameBytes(TempDir::Read(path), other));
        // LeftNothing does not fit here: take records its history in the state folder, so only the
        // temporary copy must be gone.
        EXPECT_TRUE(std::filesystem::is_empty(dir.File("tmp")));
        // The new step's number counts the undone ones before it. On the third take, undone holds
        // two names, so the list is step 0, then "3 Take 2 places from fifo", then steps 1 and 2
        // indented as undone branches.
        std::string history =
            "0 Opened as it was\n" + std::to_string(undone.size() + 1) + " Take 2 places from " + from + "\n";
        for (std::size_t step = 0; step < undone.size(); ++step)
            history += "  " + std::to_string(step + 1) + " Take 2 places from " + undone[step] +
                       " (after 0, undone)\n";
        EXPECT_EQ(WithoutTimes(RunCli({"history", path}, dir.File("state")).out), history);
        // Added only after the expected history is built, since its size sets the number of the
        // current step.
        undone.push_back(from);
        ASSERT_EQ(RunCli({"undo", path}, dir.File("state")).status, 0);
        EXPECT_TRUE(SameBytes(TempDir::Read(path), movie));
    };
    for (const StandardInput::Through through :
         {StandardInput::Through::Pipe, StandardInput::Through::File}) {
        SCOPED_TRACE(through == StandardInput::Through::Pipe ? "a pipe" : "a redirected file");
        takenAndUndone(Run({"take", path, "--from", "-"}, {AsText(other), through}), "standard input");
    }
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // This run bypasses Run, so the script sets TMPDIR itself from $4, a folder the earlier runs
    // have already made. The step is expected to name the fifo by its file name, not its full
    // path.
    takenAndUndone(
        RunProgram("/bin/sh",
                   {"-c",
                    "cat \"$1\" > \"$2\" & TMPDIR=\"$4\" \"$0\" take \"$3\" --from \"$2\"; s=$?; wait; "
                    "exit $s",
                    CliPath(), otherPath, fifo, path, dir.File("tmp")},
                   dir.File("state")),
        "fifo");

    // What is no movie is refused naming standard input, and MOVIE stays as it was.
    const CliRun refused = Run({"take", path, "--from", "-"}, {"not a movie"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "plix-tindrel-cli: -: File is not a valid PXR file\n");
    EXPECT_TRUE(SameBytes(TempDir::Read(path), movie));
    // The copy is removed after a refusal as well as after a success.
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("tmp")));
}

TEST_F(StandardInputTest, WhatIsNoMovieIsRefusedNamingStandardInput)
{
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        std::string err;
    };
    // The last row is a valid movie of 10 frames asked for frame 11, the first one past its end,
    // so errors found after the movie is read must name "-" too.
    const Row rows[] = {
        {"nothing", {"info", "-"}, "", "plix-tindrel-cli: -: File is not a valid PXR file\n"},
        {"a pattern",
         {"show", "-"},
         "RZK?\x01\x01\x00\x00",
         "plix-tindrel-cli: -: File is not a valid PXR file\n"},
        {"past the end",
         {"show", "-", "--from", "11"},
         AsText(MovieOfFrames(10)),
         "plix-tindrel-cli: -: This movie is only 10 frames\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CliRun run = Run(row.arguments, {row.input});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(LeftNothing());
    }

    // No folder to copy it to.
    dir.Write("not-a-folder", Bytes{});
    // The command line is built by hand because Run would point TMPDIR at a real folder. Here it
    // names an ordinary file, so making a folder beneath it fails with "Not a directory".
    std::vector<std::string> line = {"-c", "TMPDIR=" + dir.File("not-a-folder") + " exec \"$0\" \"$@\"",
                                     CliPath(), "info", "-"};
    const CliRun run =
        RunProgramWithInput("/bin/sh", line, dir.File("state"), {AsText(MovieOfFrames(10))}, dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "plix-tindrel-cli: -: cannot make a folder for standard input's copy in " +
                           dir.File("not-a-folder") + ": Not a directory\n");
}

// A command that changes a movie, or reads its history, needs its file: "-"
// is a usage error before anything is read, and a file called "-" is ./-.
TEST_F(StandardInputTest, EveryOtherCommandRefusesStandardInput)
{
    const Bytes movie = MovieOfFrames(10);
    // A real movie called "-" lies in the folder the tool runs in. If a command took "-" as a
    // path, it would find this file and not fail with the expected message.
    const std::string called = dir.Write("-", movie);
    const std::vector<std::vector<std::string>> commands = {
        {"insert", "-", "--start=1", "--duration=1", "--hold=1:A"},
        {"insert-frames", "-", "--at=1", "--count=1"},
        {"clone-frames", "-", "--start=1", "--duration=1"},
        {"delete-frames", "-", "--start=1", "--duration=1"},
        {"truncate", "-", "--frames=1"},
        {"format", "-", "--players=2"},
        {"undo", "-"},
        {"redo", "-"},
        {"history", "-"},
        {"recover", "-", "--keep"},
        {"pattern", "-"},
        {"pattern", "-", "--players=3", "--hold=1:A"},
        {"take", "-", "--from", "./-"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command.front());
        const CliRun run = Run(command, {AsText(movie)});
        EXPECT_EQ(run.status, 2);
        // The refusal starts with the command's own name. In the take row it is MOVIE that is
        // refused, as "./-" after --from is an ordinary path.
        EXPECT_EQ(FirstLine(run.err),
                  "plix-tindrel-cli: " + command.front() +
                      ": standard input (\"-\") is read only by info, show, find, diff and take --from; "
                      "name a file (\"./-\" for one called \"-\")");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(TempDir::Read(called), movie);
        EXPECT_TRUE(LeftNothing());
    }
    // Must stay after the loop, because it changes the file that each pass compares with `movie`.
    // It shows that "./-" reaches the file called "-" with nothing given on standard input.
    const CliRun run = Run({"insert", "./-", "--start=1", "--duration=1", "--hold=1:A"}, {});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(TempDir::Read(called), movie);
}

}  // namespace
}  // namespace plix::testing
