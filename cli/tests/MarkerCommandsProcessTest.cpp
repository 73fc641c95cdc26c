// markers, mark, unmark and find --note run as real processes: what they
// print and write beside the movie, their exit status, and the shift
// commands taking the markers along as the window does.
#include "cli/tests/CliProcess.h"
#include "markers/MarkerMessages.h"
#include "session/MovieMessages.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/ReferenceShifts.h"
#include "tests/support/SameBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace plix::testing {
namespace {

// A missing file gets a text of its own, so that a test can tell it from an empty file.
std::string ReadText(const std::string& path)
{
    if (!std::filesystem::exists(path)) return "(no file)";
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The markers file lies beside the movie under the movie's full name with .markers added. State is
// kept in the test's own folder, so the runs of one test share a history.
class MarkerCommandsProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        movie = dir.Write("run.pxr", MovieOfNumberedFrames(40));
        markers = movie + ".markers";
    }
    CliRun Run(const std::vector<std::string>& arguments) { return RunCli(arguments, dir.File("state")); }
    // Replaces the whole file without the tool, so no step enters the history. The stream is a
    // temporary and closes at the end of the statement, before a command can read the file.
    void Write(const std::string& text) { std::ofstream(markers, std::ios::binary) << text; }

    TempDir dir;
    std::string movie;
    std::string markers;
};

TEST_F(MarkerCommandsProcessTest, MarkAndUnmarkWriteTheFileAndAreStepsOfTheHistory)
{
    // Each row starts from the file the row before left. A tab parts the frame from the note, so a
    // tab inside a note is stored as a space. Frame 3 goes in before 12 because the file is kept
    // in frame order, and marking 12 again replaces its note instead of adding a line.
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
    // One undo for each of the four steps. There was no markers file before the first, so the last
    // undo takes the file away rather than leaving it empty.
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
    // The markers start at 5, 10, 11 and 20. Two frames put in at 10 make them 5, 12, 13, 22;
    // three cloned frames at the front make them 8, 15, 16, 25; deleting 15 and 16 drops b and c
    // and moves d to 23; cutting to 22 frames drops d. That leaves the single line checked after
    // the loop.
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
        // The result is carried over, because the next command works on the movie this one left.
        expected = ReferenceShift(expected, c.shift).movie;
        EXPECT_EQ(ReadText(markers), expected.MarkersText());
        EXPECT_TRUE(SameBytes(TempDir::Read(movie), expected.File()));
    }
    EXPECT_EQ(ReadText(markers), "8\ta\n");
    // The undos bring back the markers that the deletion and the cut had dropped, not just the old
    // frame numbers.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Run({"undo", movie}).status, 0);
    EXPECT_EQ(ReadText(markers), "5\ta\n10\tb\n11\tc\n20\td\n");
}

TEST_F(MarkerCommandsProcessTest, FindByNoteFollowsFromAndCount)
{
    Write("4\tBoss one\n9\tsave\n15\tboss two\n33\tlast BOSS\n");
    // Letter case does not count, so boss also finds Boss and BOSS. An empty note matches every
    // marker, and finding none is exit status 1, as in other searches.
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
    // A note and --changed cannot be asked for together; that is a usage error, with status 2.
    const CliRun both = Run({"find", movie, "--note", "boss", "--changed"});
    EXPECT_EQ(both.status, 2);
}

TEST_F(MarkerCommandsProcessTest, AnUnreadableFileIsReportedAndNeverWritten)
{
    // The first line is good and the second marks the same frame again, which makes the whole file
    // unreadable: not even the good marker is listed.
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
    // A command that changes only frames still goes through. It tells the user about the markers
    // file and leaves it alone, so those markers do not move with the frames.
    const CliRun shifted = Run({"delete-frames", movie, "--start", "1", "--duration", "2"});
    EXPECT_EQ(shifted.status, 0);
    EXPECT_EQ(shifted.err, said);
    EXPECT_EQ(ReadText(markers), damaged);
}

TEST_F(MarkerCommandsProcessTest, RefusesWhatIsNoMarker)
{
    // Status 1 is for a request that this movie cannot meet, such as frame 41 of 40. Status 2 is
    // for arguments wrong in any movie: frame 0, or a note whose bytes are not UTF-8.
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
        // An empty text in the table means that the message is not compared.
        if (!c.err.empty()) {
            EXPECT_EQ(run.err, c.err);
        }
    }
    // None of the refused commands may have made a markers file.
    EXPECT_EQ(ReadText(markers), "(no file)");
}

// A markers file its folder does not let the user replace fails the step
// whole: exit 1 with the message naming that file, the movie and the markers
// as they were, the history holding the step to redo; once the folder can
// be written, the redo writes both.
TEST_F(MarkerCommandsProcessTest, AStepWhoseMarkersFileCannotBeReplacedFailsWholeAndCanBeRedone)
{
    const std::string before = "5\ta\n10\tb\n11\tc\n20\td\n";
    // Two frames put in at 3 move all the markers by 2. Deleting 10 and 11 drops b and c and moves
    // d from 20 to 18. The new mark at 7 falls between 5 and 10 and moves nothing.
    const struct {
        const char* name;
        std::vector<std::string> arguments;  // after the command, the movie
        std::string words;
        std::string after;
    } cases[] = {
        {"insert-frames",
         {"--at", "3", "--count", "2"},
         MovieMessages::InsertFramesDescription(3, 2),
         "7\ta\n12\tb\n13\tc\n22\td\n"},
        {"delete-frames",
         {"--start", "10", "--duration", "2"},
         MovieMessages::DeleteFramesDescription(10, 2),
         "5\ta\n18\td\n"},
        {"mark",
         {"--frame", "7", "--note", "x"},
         "Set marker at frame 7",
         "5\ta\n7\tx\n10\tb\n11\tc\n20\td\n"},
    };
    // The user makes its state folders here; each movie's folder is root's and closed to it.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir.File(c.name);
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        const std::string path = folder + "/movie.pxr";
        const std::string markersPath = path + ".markers";
        const Bytes movieBefore = MovieOfNumberedFrames(40);
        {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(movieBefore.data()),
                       static_cast<std::streamsize>(movieBefore.size()));
            std::ofstream(markersPath, std::ios::binary) << before;
        }
        // The modes decide which write fails. The movie may be written by anyone and the markers
        // file only read; the folder at 0555 lets the user neither add nor rename a file in it, so
        // the markers file cannot be replaced.
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        ASSERT_EQ(::chmod(markersPath.c_str(), 0644), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        // A state folder for each case, so that each history begins at step 1.
        const std::string state = dir.File(std::string("state-") + c.name);
        const auto run = [&](std::vector<std::string> arguments) { return RunCli(arguments, state); };
        std::vector<std::string> change{c.name, path};
        change.insert(change.end(), c.arguments.begin(), c.arguments.end());
        {
            // The block ends this object's life before the folder's mode is changed further down.
            UnprivilegedUser user;
            // Skipping returns from the whole test, not just from this round of the loop.
            if (!user.SkipReason().empty()) GTEST_SKIP() << user.SkipReason();
            const CliRun failed = run(change);
            EXPECT_EQ(failed.status, 1);
            EXPECT_EQ(failed.out, "");
            // The window's words, with the reason where the file is named.
            EXPECT_EQ(failed.err,
                      "plix-tindrel-cli: " + path +
                          ": Error 75 when writing the markers file movie.pxr.markers: permission "
                          "denied; the movie and its markers were left as they were.\n");
            EXPECT_TRUE(SameBytes(TempDir::Read(path), movieBefore));
            EXPECT_EQ(ReadText(markersPath), before);
            EXPECT_EQ(run({"markers", path}).out, before);
            // The failed step is kept as one that was undone, which is what gives redo something
            // to do below.
            EXPECT_EQ(WithoutTimes(run({"history", path}).out),
                      "0 Opened as it was\n1 " + c.words + " (undone)\n");
        }
        // Now files can be made and replaced in the folder, so the same step can go through.
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        {
            UnprivilegedUser user;
            const CliRun redone = run({"redo", path});
            EXPECT_EQ(redone.status, 0) << redone.err;
            EXPECT_EQ(ReadText(markersPath), c.after);
            EXPECT_EQ(run({"markers", path}).out, c.after);
            EXPECT_EQ(WithoutTimes(run({"history", path}).out), "0 Opened as it was\n1 " + c.words + "\n");
            // After the late redo the step is an ordinary one: a single undo puts back both the
            // movie and the markers.
            EXPECT_EQ(run({"undo", path}).status, 0);
            EXPECT_TRUE(SameBytes(TempDir::Read(path), movieBefore));
            EXPECT_EQ(ReadText(markersPath), before);
        }
    }
}

}  // namespace
}  // namespace plix::testing
