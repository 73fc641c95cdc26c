// insert-frames, clone-frames and delete-frames with --bytes, as real
// processes: the shared reference shifts of the ticked bytes with the
// markers left where they are, the step each keeps, its undo and redo, and
// what they refuse.
#include "cli/tests/CliProcess.h"
#include "session/MovieMessages.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/ReferenceByteShifts.h"
#include "tests/support/SameBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace plix::testing {
namespace {

// "2", "1,3": the list --bytes takes.
std::string BytesList(const ByteChoice& bytes)
{
    std::string list;
    // The list counts from 1 while b counts from 0. The comma depends on whether the list is still
    // empty, not on b, so bytes 2 and 3 give "2,3" with no comma in front; no ticked byte gives an
    // empty string.
    for (std::size_t b = 0; b < bytes.size(); ++b)
        if (bytes[b]) list += (list.empty() ? "" : ",") + std::to_string(b + 1);
    return list;
}

std::vector<std::string> ToolCommand(const ByteShiftMove& move, const std::string& path)
{
    const std::string frame = std::to_string(move.frame);
    const std::string count = std::to_string(move.count);
    const std::string bytes = BytesList(move.bytes);
    // insert-frames takes its place and length as --at and --count, the other two as --start and
    // --duration; the same two numbers fill either pair.
    switch (move.kind) {
        case ByteShiftKind::Insert:
            return {"insert-frames", path, "--at", frame, "--count", count, "--bytes", bytes};
        case ByteShiftKind::Clone:
            return {"clone-frames", path, "--start", frame, "--duration", count, "--bytes", bytes};
        case ByteShiftKind::Delete:
            return {"delete-frames", path, "--start", frame, "--duration", count, "--bytes", bytes};
    }
    // Reached only by a kind outside the three above; the tool would then be run without
    // arguments.
    return {};
}

class ByteShiftCommandsTest : public ::testing::Test {
protected:
    // One state folder for the whole test keeps the history between processes, so undo and redo
    // find the step an earlier run made.
    CliRun Run(const std::vector<std::string>& arguments) { return RunCli(arguments, dir.File("state")); }

    TempDir dir;
};

class SharedByteShiftToolTest : public ByteShiftCommandsTest,
                                public ::testing::WithParamInterface<ByteShiftCase> {};

TEST_P(SharedByteShiftToolTest, TheTickedBytesMoveTheMarkersStayAndTheStepUndoesAndRedoes)
{
    const ByteShiftCase& c = GetParam();
    const Bytes before = c.Before();
    const Bytes after = c.After();
    const std::string path = dir.Write("moved.pxr", before);
    const std::string markers = path + ".markers";
    // The temporary stream is destroyed at the end of this statement, so the markers are flushed
    // and closed before the tool starts.
    std::ofstream(markers, std::ios::binary) << kByteShiftMarkersText;

    CliRun run = Run(ToolCommand(c.move, path));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(SameBytes(TempDir::Read(path), after));
    EXPECT_EQ(TempDir::TextOf(markers), kByteShiftMarkersText);
    const std::string info = Run({"info", path}).out;
    // After a header of 64 bytes each frame takes 3: a file of 94 bytes gives 30 / 3 = 10 frames,
    // and the division drops a short last record. Only the first line of the output is compared.
    EXPECT_EQ(info.substr(0, info.find('\n')), "Frames: " + std::to_string((after.size() - 64) / 3));
    // WithoutTimes writes "(no time)" into a step from 1 on that lacks its time, so this also
    // checks that step 1 was kept with one.
    EXPECT_EQ(WithoutTimes(Run({"history", path}).out), "0 Opened as it was\n1 " + c.words + "\n");

    run = Run({"undo", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Undo " + c.words + "\n");
    EXPECT_TRUE(SameBytes(TempDir::Read(path), before));
    run = Run({"redo", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Redo " + c.words + "\n");
    EXPECT_TRUE(SameBytes(TempDir::Read(path), after));
    EXPECT_EQ(TempDir::TextOf(markers), kByteShiftMarkersText);
}

// gtest wants a different name for each case of a suite, so TestNameOf must not give two cases the
// same one.
INSTANTIATE_TEST_SUITE_P(Shared, SharedByteShiftToolTest, ::testing::ValuesIn(ReferenceByteShiftCases()),
                         [](const auto& info) { return TestNameOf(info.param); });

TEST_F(ByteShiftCommandsTest, AListThatIsNoBytesAndTimesWithBytesAreUsageErrors)
{
    struct Row {
        std::vector<std::string> command;
        std::string message;  // after "plix-tindrel-cli: COMMAND: "
    };
    const Row rows[] = {
        {{"insert-frames", "--at", "1", "--count", "1", "--bytes", "4"},
         "--bytes: \"4\" is not a list of 1, 2 and 3"},
        {{"insert-frames", "--at", "1", "--count", "1", "--bytes", ""},
         "--bytes: \"\" is not a list of 1, 2 and 3"},
        {{"clone-frames", "--start", "1", "--duration", "1", "--bytes", "2,2"},
         "--bytes: \"2,2\" is not a list of 1, 2 and 3"},
        {{"delete-frames", "--start", "1", "--duration", "1", "--bytes", "1;3"},
         "--bytes: \"1;3\" is not a list of 1, 2 and 3"},
        {{"clone-frames", "--start", "1", "--duration", "1", "--times", "2", "--bytes", "2"},
         "give one of --times and --bytes"},
    };
    const Bytes movie = MovieOfDistinctBytes(10, true);
    const std::string path = dir.Write("kept.pxr", movie);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        std::vector<std::string> arguments = row.command;
        // The rows leave out the movie; its path goes in right after the command name, so a row
        // needs at least that name.
        arguments.insert(arguments.begin() + 1, path);
        const CliRun run = Run(arguments);
        EXPECT_EQ(run.status, 2);
        // Only the first line of the message is compared. If there is no newline, find gives npos
        // and the whole text is.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
                  "plix-tindrel-cli: " + row.command.front() + ": " + row.message);
        EXPECT_EQ(run.out, "");
    }
    // Checked once after the loop: none of the rows may have changed the movie or left a step.
    EXPECT_EQ(TempDir::Read(path), movie);
    EXPECT_EQ(Run({"history", path}).out, "0 Opened as it was\n");
}

// These commands are well formed and it is the movie that does not allow them. So the status is 1
// and the message names the path, where a usage error ends with 2 and names the command.
TEST_F(ByteShiftCommandsTest, AShortLastRecordAndTheFrameLimitAreRefusedWithTheirReasons)
{
    Bytes shortLast = MovieOfDistinctBytes(11, true);
    // Without its last byte the file ends in a record of fewer than three bytes.
    shortLast.pop_back();
    const std::string shortPath = dir.Write("short.pxr", shortLast);
    // 2147483647 frames, sparse: only the header holds bytes.
    const std::string longest = dir.Write("longest.pxr", MovieOfFrames(0));
    // truncate lengthens the file to 64 + 3 * 2147483647 = 6442451005 bytes. off_t keeps the
    // product out of int, where it would overflow. The count is the largest a signed 32-bit number
    // holds, so one frame more no longer fits.
    ASSERT_EQ(::truncate(longest.c_str(), 64 + 3 * off_t{2147483647}), 0);
    const struct {
        std::vector<std::string> command;
        std::string path;
        std::string message;
    } rows[] = {
        {{"insert-frames", "--at", "3", "--count", "1", "--bytes", "2"},
         shortPath,
         MovieMessages::kShortLastRecordText},
        {{"clone-frames", "--start", "3", "--duration", "1", "--bytes", "2"},
         shortPath,
         MovieMessages::kShortLastRecordText},
        {{"delete-frames", "--start", "3", "--duration", "1", "--bytes", "2"},
         shortPath,
         MovieMessages::kShortLastRecordText},
        {{"insert-frames", "--at", "1", "--count", "1", "--bytes", "2"},
         longest,
         MovieMessages::kFrameLimitText},
        {{"clone-frames", "--start", "1", "--duration", "1", "--bytes", "1,3"},
         longest,
         MovieMessages::kFrameLimitText},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command.front() + " on " + row.path);
        std::vector<std::string> arguments = row.command;
        arguments.insert(arguments.begin() + 1, row.path);
        const CliRun run = Run(arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "plix-tindrel-cli: " + row.path + ": " + row.message + "\n");
        EXPECT_EQ(Run({"history", row.path}).out, "0 Opened as it was\n");
    }
    // Only the short movie is read back; the longest would bring over six billion bytes into
    // memory.
    EXPECT_EQ(TempDir::Read(shortPath), shortLast);
    // Without --bytes whole frames still move, the short record staying last.
    EXPECT_EQ(Run({"insert-frames", shortPath, "--at", "3", "--count", "1"}).status, 0);
}

}  // namespace
}  // namespace plix::testing
