// insert-frames, clone-frames, delete-frames, truncate and paste --insert run
// as real processes: the movie's bytes and markers against the shared
// reference edits, the history step each keeps, its undo and redo, and what
// each refuses.
#include "cli/tests/CliProcess.h"
#include "session/MovieMessages.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/ReferenceShifts.h"
#include "tests/support/SameBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace plix::testing {
namespace {

// Every test puts a movie into its own temporary directory, starts the tool on it with a state
// folder, and judges the run from outside: exit status, both output streams, and the files left on
// disk. Runs in one test share that state folder, which is how an undo started as a new process
// finds the step an earlier process kept. Status 0 means done, 1 that the movie or its history
// refused, 2 that the arguments were wrong. Expected contents come from the reference model or
// from the bytes first written, not from the tool's own output.
constexpr std::size_t kHeader = 64;

// The batch tool's command for `shift` on the movie at `path`; a paste reads its clip from `clip`.
std::vector<std::string> ToolCommand(const Shift& shift, const std::string& path, const std::string& clip)
{
    const std::string frame = std::to_string(shift.frame);
    const std::string count = std::to_string(shift.count);
    switch (shift.kind) {
        case ShiftKind::InsertBlank:
            return {"insert-frames", path, "--at", frame, "--count", count};
        case ShiftKind::Clone:
            return {"clone-frames", path,  "--start", frame,
                    "--duration",   count, "--times", std::to_string(shift.times)};
        case ShiftKind::Delete:
            return {"delete-frames", path, "--start", frame, "--duration", count};
        // A truncation carries the value for --frames in `frame`; its `count` plays no part.
        case ShiftKind::Truncate:
            return {"truncate", path, "--frames", frame};
        // No length goes on the command line: how many frames go in is left to the clip file, so
        // that file has to be written before the command runs.
        case ShiftKind::PasteInsert:
            return {"paste", path, "--start", frame, "--insert", "--clip", clip};
    }
    // Reached only by a kind outside the five above; it gives the function a value on every path.
    return {};
}

std::string FirstLine(const std::string& text)
{
    // Without a line break `find` gives npos, and `substr` then returns the whole text, so
    // one-line and empty outputs work too.
    return text.substr(0, text.find('\n'));
}

class FrameShiftCommandsTest : public ::testing::Test {
protected:
    // The state folder is the same for all runs of one test, so history carries over from command
    // to command. GoogleTest builds a new fixture for each test, so nothing carries over between
    // tests.
    CliRun Run(const std::vector<std::string>& arguments) { return RunCli(arguments, dir.File("state")); }

    // `command` and its options on the movie at `path`.
    CliRun RunOn(const std::string& path, std::vector<std::string> command)
    {
        // The path goes right after the command's name: {"undo"} becomes {"undo", path}. `command`
        // must not be empty, or `begin() + 1` would lie past the end. It is a copy, so a table row
        // passed in can be used again unchanged.
        command.insert(command.begin() + 1, path);
        return Run(command);
    }

    TempDir dir;
};

class SharedShiftToolTest : public FrameShiftCommandsTest, public ::testing::WithParamInterface<ShiftCase> {};

// Runs the change, then undo, then redo, each as its own process, and compares movie and markers
// with the model after each one. The order matters: undo needs the step the first run kept, and
// redo needs the one just undone.
TEST_P(SharedShiftToolTest, TheMoveWithItsMarkersItsStepItsUndoAndItsRedo)
{
    const ShiftCase& c = GetParam();
    const RecordModel before = c.Before();
    const RecordModel after = c.After().movie;
    const std::string path = dir.Write("moved.pxr", before.File());
    const std::string markers = path + ".markers";
    // Written only when there are markers, so a movie without any starts with no marker file. The
    // temporary stream closes at the end of the statement, so the text is on disk before the tool
    // starts.
    if (!before.markers.empty()) std::ofstream(markers, std::ios::binary) << before.MarkersText();
    std::string clip;
    if (c.shift.kind == ShiftKind::PasteInsert) {
        clip = dir.File("clip.txt");
        std::ofstream(clip, std::ios::binary) << c.shift.ClipText();
    }

    CliRun run = Run(ToolCommand(c.shift, path, clip));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(SameBytes(TempDir::Read(path), after.File()));
    EXPECT_EQ(TempDir::TextOf(markers), after.MarkersText());
    // Existence is checked apart from the text: a movie left without markers must have no marker
    // file, not even an empty one.
    EXPECT_EQ(std::filesystem::exists(markers), !after.markers.empty());
    EXPECT_EQ(FirstLine(Run({"info", path}).out), "Frames: " + std::to_string(after.FrameCount()));
    // Times differ from run to run, so they are taken out before comparing. One command must leave
    // exactly one step after step 0, whatever the number of frames it moved.
    EXPECT_EQ(WithoutTimes(Run({"history", path}).out), "0 Opened as it was\n1 " + c.words + "\n");

    run = Run({"undo", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Undo " + c.words + "\n");
    EXPECT_TRUE(SameBytes(TempDir::Read(path), before.File()));
    // Markers are part of the step: undo has to bring back those the change moved or removed,
    // along with the movie's bytes.
    EXPECT_EQ(TempDir::TextOf(markers), before.MarkersText());
    run = Run({"redo", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Redo " + c.words + "\n");
    EXPECT_TRUE(SameBytes(TempDir::Read(path), after.File()));
    EXPECT_EQ(TempDir::TextOf(markers), after.MarkersText());
}

// GoogleTest needs a unique name for each case, made of letters, digits and underscores, so
// `TestNameOf` has to give one for every reference case.
INSTANTIATE_TEST_SUITE_P(Shared, SharedShiftToolTest, ::testing::ValuesIn(ReferenceShiftCases()),
                         [](const auto& info) { return TestNameOf(info.param); });

TEST_F(FrameShiftCommandsTest, BadNumbersAreUsageErrors)
{
    struct Row {
        // Without the movie's path, which `RunOn` puts in after the name.
        std::vector<std::string> command;
        std::string message;  // after "plix-tindrel-cli: COMMAND: "
    };
    // Two refusals are told apart: text that is not the kind of number asked for, and a number
    // that is too large. 99999999999999999999 does not fit in 64 bits and must still be called too
    // large, not wrap round to something smaller. 1E+15 also counts as a large number, while 07
    // and 00 are refused for their leading zero.
    const Row rows[] = {
        {{"insert-frames", "--count", "1"}, "--at is missing"},
        {{"insert-frames", "--at", "1"}, "--count is missing"},
        {{"insert-frames", "--at", "0", "--count", "1"}, "--at: \"0\" is not a frame number"},
        {{"insert-frames", "--at", "-1", "--count", "1"}, "--at: \"-1\" is not a frame number"},
        {{"insert-frames", "--at", "1", "--count", "0"}, "--count: \"0\" is not a positive whole number"},
        {{"insert-frames", "--at", "1", "--count", "-2"}, "--count: \"-2\" is not a positive whole number"},
        {{"insert-frames", "--at", "1", "--count", "2.5"}, "--count: \"2.5\" is not a positive whole number"},
        // One past the last frame there can be is the movie's to refuse; one more is not.
        {{"insert-frames", "--at", "2147483649", "--count", "1"},
         "--at: \"2147483649\" is too large (at most 2147483647)"},
        {{"insert-frames", "--at", "1", "--count", "99999999999999999999"},
         "--count: \"99999999999999999999\" is too large (at most 2147483647)"},
        {{"clone-frames", "--start", "1"}, "--duration is missing"},
        {{"clone-frames", "--start", "07", "--duration", "1"}, "--start: \"07\" is not a frame number"},
        {{"clone-frames", "--start", "1", "--duration", "1", "--times", "0"},
         "--times: \"0\" is not a positive whole number"},
        {{"clone-frames", "--start", "1", "--duration", "1", "--times", "3000000000"},
         "--times: \"3000000000\" is too large (at most 2147483647)"},
        {{"delete-frames", "--duration", "1"}, "--start is missing"},
        {{"delete-frames", "--start", "1", "--duration", "-1"},
         "--duration: \"-1\" is not a positive whole number"},
        {{"delete-frames", "--start", "1E+15", "--duration", "1"},
         "--start: \"1E+15\" is too large (at most 2147483647)"},
        {{"truncate"}, "--frames is missing"},
        {{"truncate", "--frames", "-1"}, "--frames: \"-1\" is not 0 or a positive whole number"},
        {{"truncate", "--frames", "00"}, "--frames: \"00\" is not 0 or a positive whole number"},
        {{"truncate", "--frames", "2147483648"},
         "--frames: \"2147483648\" is too large (at most 2147483647)"},
    };
    // One movie serves all the rows, since none may change it; its bytes and history are checked
    // once after the loop.
    const Bytes movie = MovieOfFrames(10);
    const std::string path = dir.Write("kept.pxr", movie);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        const CliRun run = RunOn(path, row.command);
        EXPECT_EQ(run.status, 2);
        // Only the first line is compared, which leaves open what the tool prints below the
        // message.
        EXPECT_EQ(FirstLine(run.err), "plix-tindrel-cli: " + row.command.front() + ": " + row.message);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(TempDir::Read(path), movie);
    EXPECT_EQ(Run({"history", path}).out, "0 Opened as it was\n");

    // Each one's usage, in its help and in the tool's, wrapped to fit where it
    // stands: the same words whatever blanks and line breaks lie between them.
    const auto words = [](const std::string& text) {
        std::istringstream in(text);
        std::string joined;
        // Each word ends in one blank, the last one too, so "--at\n   N" becomes "--at N ". In the
        // search of the tool's help below, that final blank makes a match end at a whole word.
        for (std::string word; in >> word;) joined += word + ' ';
        return joined;
    };
    const std::pair<std::string, std::string> usages[] = {
        {"insert-frames", "MOVIE --at N --count K [--bytes LIST] [--force]"},
        {"clone-frames", "MOVIE --start N --duration K [--times T | --bytes LIST] [--force]"},
        {"delete-frames", "MOVIE --start N --duration K [--bytes LIST] [--force]"},
        {"truncate", "MOVIE --frames N [--force]"},
    };
    for (const auto& [command, synopsis] : usages) {
        const CliRun help = Run({command, "--help"});
        EXPECT_EQ(help.status, 0);
        const std::string usage = "Usage: plix-tindrel-cli " + command + " " + synopsis;
        // The usage's lines: the first and those indented under it.
        std::size_t end = help.out.find('\n');
        // When the line break is the last character, `end + 1` equals the size, which `compare`
        // allows: it sees an empty piece, finds it different, and the loop ends. With npos the
        // `substr` below takes the whole help.
        while (end != std::string::npos && help.out.compare(end + 1, 2, "  ") == 0)
            end = help.out.find('\n', end + 1);
        EXPECT_EQ(words(help.out.substr(0, end)), words(usage)) << help.out;
        EXPECT_NE(words(Run({"--help"}).out).find(words(command + " " + synopsis)), std::string::npos)
            << command;
    }
}

// These numbers are well formed, so the refusal comes from the movie: status 1, and a message that
// names the file instead of the command.
TEST_F(FrameShiftCommandsTest, WhatTheMovieCannotTakeIsRefused)
{
    struct Row {
        std::vector<std::string> command;
        std::string message;
    };
    const std::string limit = MovieMessages::kFrameLimitText;
    // The last frame named is start + duration - 1: 9 + 3 - 1 = 11, and 5 + 2147483647 - 1 =
    // 2147483651, which a 32-bit int could not hold. The final row is the closest to the limit: 2
    // * 1073741819 = 2147483638 new frames and the 10 there make 2147483648, one too many.
    const Row rows[] = {
        {{"insert-frames", "--at", "12", "--count", "1"},
         "Frame 12 is not in the movie, which has 10 frames."},
        {{"insert-frames", "--at", "2147483648", "--count", "1"},
         "Frame 2147483648 is not in the movie, which has 10 frames."},
        {{"clone-frames", "--start", "9", "--duration", "3"},
         "Frames 9 to 11 are not in the movie, which has 10 frames."},
        {{"clone-frames", "--start", "11", "--duration", "1"},
         "Frame 11 is not in the movie, which has 10 frames."},
        {{"delete-frames", "--start", "11", "--duration", "1"},
         "Frame 11 is not in the movie, which has 10 frames."},
        {{"delete-frames", "--start", "5", "--duration", "2147483647"},
         "Frames 5 to 2147483651 are not in the movie, which has 10 frames."},
        {{"insert-frames", "--at", "1", "--count", "2147483647"}, limit},
        {{"clone-frames", "--start", "1", "--duration", "2", "--times", "1073741819"}, limit},
    };
    const Bytes movie = MovieOfFrames(10);
    const std::string path = dir.Write("refusing.pxr", movie);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        const CliRun run = RunOn(path, row.command);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "plix-tindrel-cli: " + path + ": " + row.message + "\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(TempDir::Read(path), movie);
    EXPECT_EQ(Run({"history", path}).out, "0 Opened as it was\n");
}

TEST_F(FrameShiftCommandsTest, AMoveTheHistoryCannotKeepNeedsForce)
{
    struct Row {
        std::vector<std::string> command;
        // The same move as `command`, for the reference to carry out; the two have to be changed
        // together.
        Shift reference;
    };
    const Row rows[] = {
        {{"insert-frames", "--at", "2", "--count", "2"}, Shift::InsertBlank(2, 2)},
        {{"clone-frames", "--start", "3", "--duration", "2", "--times", "2"}, Shift::Clone(3, 2, 2)},
        {{"delete-frames", "--start", "4", "--duration", "3"}, Shift::Delete(4, 3)},
        {{"truncate", "--frames", "6"}, Shift::TruncateTo(6)},
    };
    // A file where the state folder should be: the history cannot be written.
    const std::string blocked = dir.Write("blocked", Bytes{1});
    const Bytes movie = MovieOfFrames(10);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command.front());
        // A new movie for each row, because the forced run changes it.
        const std::string path = dir.Write(row.command.front() + ".pxr", movie);
        std::vector<std::string> arguments = row.command;
        // Done by hand because `RunOn` would use the fixture's state folder, not the blocked one.
        arguments.insert(arguments.begin() + 1, path);
        CliRun run = RunCli(arguments, blocked);
        EXPECT_EQ(run.status, 1);
        // `rfind` from position 0 finds the text only at the very start, so 0 means that the
        // message begins with it. The error's number is left open.
        EXPECT_EQ(
            run.err.rfind("plix-tindrel-cli: " + path + ": This change cannot be kept for undo (Error ", 0),
            0u)
            << run.err;
        EXPECT_NE(run.err.find("Change the movie anyway? No: nothing was written"), std::string::npos)
            << run.err;
        // The refused run must leave the bytes alone, also because the forced run below is
        // compared with the reference edit of this same movie.
        EXPECT_EQ(TempDir::Read(path), movie);

        arguments.push_back("--force");
        run = RunCli(arguments, blocked);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(SameBytes(TempDir::Read(path), ReferenceShifted(movie, row.reference)));
    }
}

// A change made without undo clears the history: the tool says how many
// steps went, undone ones too, and nothing when there were none.
TEST_F(FrameShiftCommandsTest, AForcedChangeSaysHowManyEarlierStepsWereForgotten)
{
    // The plain insert is here too, so the message is not tied to commands that move frames.
    const std::vector<std::vector<std::string>> commands = {
        {"truncate", "--frames", "6"},
        {"delete-frames", "--start", "4", "--duration", "3"},
        {"insert", "--start", "1", "--duration", "2", "--hold", "1:A"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command.front());
        const std::string path = dir.Write(command.front() + ".pxr", MovieOfFrames(10));
        for (const char* at : {"1", "2", "3"})
            ASSERT_EQ(RunOn(path, {"insert-frames", "--at", at, "--count", "1"}).status, 0);
        // Leaves steps 1 and 2 done and step 3 undone. All three count as forgotten below, hence
        // "3 earlier steps".
        ASSERT_EQ(RunOn(path, {"undo"}).status, 0);
        // A folder where the next step's data file would go: the history cannot keep it.
        struct stat movie {};
        // The movie's history folder is named after its device and inode numbers, so they are read
        // from the file itself.
        ASSERT_EQ(::stat(path.c_str(), &movie), 0);
        const std::string blocked = dir.File("state/plix-tindrel/" + std::to_string(movie.st_dev) + "-" +
                                             std::to_string(movie.st_ino) + "/4.old");
        // This works only if the runs above have already made the history folder, so it cannot
        // move ahead of them.
        ASSERT_EQ(::mkdir(blocked.c_str(), 0700), 0);

        CliRun run = RunOn(path, command);
        EXPECT_EQ(run.status, 1);
        // A refused change clears nothing, so it must not speak of forgotten steps.
        EXPECT_EQ(run.err.find("forgotten"), std::string::npos) << run.err;
        std::vector<std::string> forced = command;
        forced.push_back("--force");
        run = RunOn(path, forced);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err,
                  "plix-tindrel-cli: " + path + ": 3 earlier steps of the undo history were forgotten.\n");
        EXPECT_EQ(RunOn(path, {"history"}).out, "0 Opened as it was\n");

        run = RunOn(path, forced);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "") << "an empty history forgets nothing";
    }
}

TEST_F(FrameShiftCommandsTest, AMovieAtTheFrameLimitTakesNoMoreFrames)
{
    // 2147483647 frames, sparse: only the header holds bytes.
    const Bytes header = MovieOfFrames(0);
    const std::string path = dir.Write("longest.pxr", header);
    // Three bytes a frame: 64 + 3 * 2147483647 = 6442451005 bytes. The product is worked out in
    // `off_t` because it would overflow an int.
    const off_t length = static_cast<off_t>(kHeader) + 3 * off_t{2147483647};
    // Lengthening the file this way leaves a hole that reads as zeros, so the test needs no 6 GB
    // of disk.
    ASSERT_EQ(::truncate(path.c_str(), length), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_EQ(Run({"info", path}).out,
              "Frames: 2147483647\nFormat: 3-player\nSize: " + std::to_string(length) + " bytes\n");

    const std::string limit =
        "plix-tindrel-cli: " + path + ": " + std::string(MovieMessages::kFrameLimitText) + "\n";
    // Appending names a frame past the last there can be: refused for the movie's length all the same.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"insert-frames", "--at", "1", "--count", "1"},
          {"insert-frames", "--at", "2147483648", "--count", "1"},
          {"clone-frames", "--start", "1", "--duration", "1"}}) {
        SCOPED_TRACE(command[2]);
        const CliRun run = RunOn(path, command);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, limit);
    }

    struct stat after {};
    // Size, blocks and modification time stand in for comparing 6 GB of bytes: a write into the
    // hole could take up blocks, and a rewrite would move the time. Only the header is read back.
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_blocks, before.st_blocks);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    Bytes start(header.size());
    std::ifstream(path, std::ios::binary)
        .read(reinterpret_cast<char*>(start.data()), std::streamsize(start.size()));
    EXPECT_EQ(start, header);
    EXPECT_EQ(Run({"history", path}).out, "0 Opened as it was\n");
}

}  // namespace
}  // namespace plix::testing
