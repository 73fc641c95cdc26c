// markers, mark, unmark and find --note run as real processes: what they
// print and write beside the movie, their exit status, and the shift
// commands taking the markers along as the window does.
#include "cli/tests/CliProcess.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/ReferenceShifts.h"
#include "tests/support/SameBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace plix::testing {
namespace {

std::string ReadText(const std::string& path)
{
    if (!std::filesystem::exists(path)) return "(no file)";
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MarkerCommandsProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        movie = dir.Write("run.pxr", MovieOfNumberedFrames(40));
        markers = movie + ".markers";
    }
    CliRun Run(const std::vector<std::string>& arguments) { return RunCli(arguments, dir.File("state")); }
    void Write(const std::string& text) { std::ofstream(markers, std::ios::binary) << text; }

    TempDir dir;
    std::string movie;
    std::string markers;
};

TEST_F(MarkerCommandsProcessTest, MarkAndUnmarkWriteTheFileAndAreStepsOfTheHistory)
{
    const struct {
        std::vector<std::string> arguments;
        std::string file;
    } steps[] = {
        {{"mark", movie, "--frame", "12", "--note", "warp\tzone"}, "12\twarp zone\n"},
        {{"mark", movie, "--frame", "3"}, "3\t\n12\twarp zone\n"},
        {{"mark", movie, "--frame", "12", "--note", "Boss door"}, "3\t\n12\tBoss door\n"},
        {{"unmark", movie, "--frame", "3"}, "12\tBoss door\n"},
    };
    for (const auto& step : steps) {
        const CliRun run = Run(step.arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(ReadText(markers), step.file);
    }
    EXPECT_EQ(
        WithoutTimes(Run({"history", movie}).out),
        "0 Opened as it was\n1 Set marker at frame 12\n2 Set marker at frame 3\n3 Edit note at frame 12\n"
        "4 Remove marker at frame 3\n");
    EXPECT_EQ(Run({"markers", movie}).out, "12\tBoss door\n");
    EXPECT_EQ(Run({"markers", movie, "--json"}).out, "[\n{\"frame\":12,\"note\":\"Boss door\"}\n]\n");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Run({"undo", movie}).status, 0);
    EXPECT_EQ(ReadText(markers), "(no file)");
    EXPECT_EQ(Run({"markers", movie}).out, "");
    EXPECT_EQ(Run({"markers", movie, "--json"}).out, "[]\n");
}

TEST_F(MarkerCommandsProcessTest, ShiftCommandsTakeTheMarkersAlong)
{
    Write("5\ta\n10\tb\n11\tc\n20\td\n");
    // One after another on the same movie, each against the shared reference from where the last left it.
    RecordModel expected =
        RecordModel::Of(MovieOfNumberedFrames(40), {{5, "a"}, {10, "b"}, {11, "c"}, {20, "d"}});
    const struct {
        std::vector<std::string> arguments;
        Shift shift;
    } cases[] = {
        {{"insert-frames", movie, "--at", "10", "--count", "2"}, Shift::InsertBlank(10, 2)},
        {{"clone-frames", movie, "--start", "1", "--duration", "3"}, Shift::Clone(1, 3, 1)},
        {{"delete-frames", movie, "--start", "15", "--duration", "2"}, Shift::Delete(15, 2)},
        {{"truncate", movie, "--frames", "22"}, Shift::TruncateTo(22)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        const CliRun run = Run(c.arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        expected = ReferenceShift(expected, c.shift).movie;
        EXPECT_EQ(ReadText(markers), expected.MarkersText());
        EXPECT_TRUE(SameBytes(TempDir::Read(movie), expected.File()));
    }
    EXPECT_EQ(ReadText(markers), "8\ta\n");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Run({"undo", movie}).status, 0);
    EXPECT_EQ(ReadText(markers), "5\ta\n10\tb\n11\tc\n20\td\n");
}

TEST_F(MarkerCommandsProcessTest, FindByNoteFollowsFromAndCount)
{
    Write("4\tBoss one\n9\tsave\n15\tboss two\n33\tlast BOSS\n");
    const struct {
        std::vector<std::string> arguments;
        std::string out;
        int status;
    } cases[] = {
        {{"find", movie, "--note", "boss"}, "4\n15\n33\n", 0},
        {{"find", movie, "--note", "boss", "--from", "5"}, "15\n33\n", 0},
        {{"find", movie, "--note", "boss", "--count", "2"}, "4\n15\n", 0},
        {{"find", movie, "--note", "boss", "--json"}, "[\n4,\n15,\n33\n]\n", 0},
        {{"find", movie, "--note", "warp"}, "", 1},
        {{"find", movie, "--note", ""}, "4\n9\n15\n33\n", 0},
    };
    for (const auto& c : cases) {
        const CliRun run = Run(c.arguments);
        EXPECT_EQ(run.out, c.out) << c.arguments.back();
        EXPECT_EQ(run.status, c.status) << run.err;
    }
    const CliRun both = Run({"find", movie, "--note", "boss", "--changed"});
    EXPECT_EQ(both.status, 2);
}

TEST_F(MarkerCommandsProcessTest, AnUnreadableFileIsReportedAndNeverWritten)
{
    const std::string damaged = "4\tok\n4\tagain\n";
    Write(damaged);
    const std::string said = "plix-tindrel-cli: " + movie +
                             ": The markers file run.pxr.markers could not be read: line 2 marks frame 4 "
                             "again. Its markers are not shown; it is left as it is.\n";
    const CliRun listed = Run({"markers", movie});
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, said);
    const CliRun marked = Run({"mark", movie, "--frame", "2"});
    EXPECT_NE(marked.status, 0);
    EXPECT_EQ(ReadText(markers), damaged);
    const CliRun shifted = Run({"delete-frames", movie, "--start", "1", "--duration", "2"});
    EXPECT_EQ(shifted.status, 0);
    EXPECT_EQ(shifted.err, said);
    EXPECT_EQ(ReadText(markers), damaged);
}

TEST_F(MarkerCommandsProcessTest, RefusesWhatIsNoMarker)
{
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    } cases[] = {
        {{"mark", movie, "--frame", "41"},
         1,
         "plix-tindrel-cli: " + movie + ": Frame 41 is not in the movie, which has 40 frames.\n"},
        {{"unmark", movie, "--frame", "7"},
         1,
         "plix-tindrel-cli: " + movie + ": There is no marker at frame 7.\n"},
        {{"mark", movie, "--frame", "0"}, 2, ""},
        {{"mark", movie, "--frame", "3", "--note", "gr\xFC\xDF"}, 2, ""},
    };
    for (const auto& c : cases) {
        const CliRun run = Run(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (!c.err.empty()) {
            EXPECT_EQ(run.err, c.err);
        }
    }
    EXPECT_EQ(ReadText(markers), "(no file)");
}

}  // namespace
}  // namespace plix::testing
