// The open movie's markers: each change of them one step with its words,
// frames moved under them by every kind of shift and back on undo, the
// markers file beside the movie replaced whole, and one that cannot be
// read left alone until the person chooses to start without it.
#include "common/MessageTitles.h"
#include "fileio/FaultSeam.h"
#include "markers/MarkerLines.h"
#include "markers/MarkerMessages.h"
#include "markers/MarkersFile.h"
#include "record/RecordEdit.h"
#include "session/MovieMessages.h"
#include "session/MovieObserver.h"
#include "session/MovieSession.h"
#include "session/tests/SessionRun.h"
#include "session/tests/SessionShift.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/ReferenceShifts.h"
#include "tests/support/SameBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace plix {
namespace {

using testing::TempDir;
using Outcome = MovieSession::Outcome;
namespace Words = MarkerMessages;

constexpr char kMarkers[] = "5\ta\n10\tb\n11\tc\n20\td\n";

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class MarkersChangedCounter : public MovieObserver {
public:
    void MarkersChanged() override { ++heard; }
    int heard = 0;
};

class MarkerSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.Write("movie.pxr", testing::MovieOfNumberedFrames(30));
        markersPath = MarkersFile::PathOf(path);
    }
    testing::SessionRun& Run()
    {
        if (!run) {
            run = std::make_unique<testing::SessionRun>(dir.File("state"), prompter);
            run->session.Subscribe(counter);
            EXPECT_TRUE(run->Open(path));
        }
        return *run;
    }
    // Closes this run; the next Run() is a restart.
    void Restart() { run.reset(); }
    std::string OnDisk() const
    {
        return std::filesystem::exists(markersPath) ? TempDir::TextOf(markersPath) : "";
    }
    // Whether the markers' sides kept for a step under way were left in the
    // state folder once it was settled: one data file a step, no more.
    bool CompanionLeft()
    {
        std::size_t dataFiles = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.File("state")))
            if (entry.path().extension() == ".old") ++dataFiles;
        return dataFiles != Run().session.HistorySteps().size();
    }

    TempDir dir;
    std::string path;
    std::string markersPath;
    testing::ScriptedPrompter prompter;
    MarkersChangedCounter counter;
    std::unique_ptr<testing::SessionRun> run;
};

TEST_F(MarkerSessionTest, EveryMarkerChangeIsOneStepWithItsWordsAndComesBackOnUndoAfterARestart)
{
    EXPECT_EQ(Run().session.SetMarker(7, "boss\tfight"), Outcome::Done);
    EXPECT_EQ(Run().UndoWords(), "Set marker at frame 7");
    EXPECT_EQ(OnDisk(), "7\tboss fight\n");
    EXPECT_EQ(Run().session.SetMarker(7, "boss"), Outcome::Done);
    EXPECT_EQ(Run().UndoWords(), "Edit note at frame 7");
    EXPECT_EQ(Run().session.SetMarker(3, ""), Outcome::Done);
    EXPECT_EQ(Run().session.RemoveMarker(7), Outcome::Done);
    EXPECT_EQ(Run().UndoWords(), "Remove marker at frame 7");
    EXPECT_EQ(OnDisk(), "3\t\n");
    EXPECT_EQ(counter.heard, 4);

    // After a restart the notes come from the steps' data files alone.
    Restart();
    const std::vector<std::string> afterEach{"3\t\n7\tboss\n", "7\tboss\n", "7\tboss fight\n", ""};
    for (const std::string& expected : afterEach) {
        ASSERT_EQ(Run().session.Undo(), Outcome::Done);
        EXPECT_EQ(OnDisk(), expected);
        EXPECT_EQ(MarkerLines::Format(Run().session.Markers()), expected);
    }
    Restart();
    for (int i = 0; i < 4; ++i) ASSERT_EQ(Run().session.Redo(), Outcome::Done);
    EXPECT_EQ(OnDisk(), "3\t\n");
    EXPECT_EQ(run->session.FrameCount(), 30);
    EXPECT_TRUE(prompter.Done());
}

TEST_F(MarkerSessionTest, SettingTheSameNoteAgainIsNoStep)
{
    WriteText(markersPath, kMarkers);
    EXPECT_EQ(Run().session.SetMarker(5, "a"), Outcome::Done);
    EXPECT_EQ(Run().UndoWords(), "");
    EXPECT_EQ(counter.heard, 0);
}

TEST_F(MarkerSessionTest, RefusesAMarkerOutsideTheMovieAndRemovingNone)
{
    prompter.ExpectMessage(MovieMessages::kInvalidFrameRangeTitle, MovieMessages::NotInMovieText(31, 31, 30));
    prompter.ExpectMessage(Words::kMarkersTitle, "There is no marker at frame 4.");
    EXPECT_EQ(Run().session.SetMarker(31, "x"), Outcome::Refused);
    EXPECT_EQ(Run().session.RemoveMarker(4), Outcome::Refused);
    EXPECT_EQ(Run().UndoWords(), "");
    EXPECT_EQ(OnDisk(), "");
    EXPECT_TRUE(prompter.Done());
}

class MarkerShiftSessionTest : public MarkerSessionTest,
                               public ::testing::WithParamInterface<testing::ShiftCase> {};

TEST_P(MarkerShiftSessionTest, MarkersMoveInTheSameStepAndComeBackOnUndoAfterARestart)
{
    const testing::ShiftCase& c = GetParam();
    const testing::RecordModel before = c.Before();
    const testing::RecordModel after = c.After().movie;
    dir.Write("movie.pxr", before.File());
    if (!before.markers.empty()) WriteText(markersPath, before.MarkersText());
    ASSERT_EQ(testing::MakeShift(Run().session, c.shift), Outcome::Done);
    EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), after.File()));
    EXPECT_EQ(OnDisk(), after.MarkersText());
    EXPECT_EQ(std::filesystem::exists(markersPath), !after.markers.empty()) << "a file of no markers";
    EXPECT_EQ(MarkerLines::Format(Run().session.Markers()), after.MarkersText());
    EXPECT_EQ(Run().session.HistorySteps().size(), 1u) << "one step, not two";
    Restart();
    ASSERT_EQ(Run().session.Undo(), Outcome::Done);
    EXPECT_EQ(OnDisk(), before.MarkersText());
    EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), before.File()));
    ASSERT_EQ(Run().session.Redo(), Outcome::Done);
    EXPECT_EQ(OnDisk(), after.MarkersText());
    ASSERT_EQ(Run().session.Undo(), Outcome::Done);
    EXPECT_EQ(OnDisk(), before.MarkersText());
    EXPECT_FALSE(CompanionLeft());
    EXPECT_TRUE(prompter.Done());
}

INSTANTIATE_TEST_SUITE_P(Shared, MarkerShiftSessionTest, ::testing::ValuesIn(testing::ReferenceShiftCases()),
                         [](const auto& info) { return testing::TestNameOf(info.param); });

TEST_F(MarkerSessionTest, AMovieWithoutMarkersGetsNoFileFromAShift)
{
    ASSERT_EQ(Run().session.DeleteFrames(1, 3), Outcome::Done);
    ASSERT_EQ(Run().session.Undo(), Outcome::Done);
    EXPECT_EQ(OnDisk(), "");
    EXPECT_EQ(counter.heard, 0);
}

TEST_F(MarkerSessionTest, AnUnreadableFileIsReportedOnceAndLeftAloneUntilThePersonStartsWithout)
{
    const std::string damaged = "5\ta\nfive\tb\n";
    WriteText(markersPath, damaged);
    prompter.ExpectMessage(
        Words::kMarkersTitle,
        "The markers file movie.pxr.markers could not be read: line 2 does not start with a "
        "frame number. Its markers are not shown; it is left as it is.");
    const std::string question = Words::StartWithoutMarkersText("movie.pxr.markers");
    prompter.ExpectQuestion(Words::kMarkersTitle, question, false);
    prompter.ExpectQuestion(Words::kMarkersTitle, question, true);

    EXPECT_TRUE(Run().session.Markers().Empty());
    ASSERT_EQ(Run().session.DeleteFrames(1, 8), Outcome::Done);
    ASSERT_EQ(Run().session.Undo(), Outcome::Done);
    EXPECT_EQ(OnDisk(), damaged);
    EXPECT_EQ(Run().session.SetMarker(3, "new"), Outcome::Refused);
    EXPECT_EQ(OnDisk(), damaged);
    EXPECT_EQ(Run().session.SetMarker(3, "new"), Outcome::Done);
    EXPECT_EQ(OnDisk(), "3\tnew\n");
    // Asked once: the markers are now the movie's own.
    EXPECT_EQ(Run().session.SetMarker(4, "more"), Outcome::Done);
    EXPECT_TRUE(prompter.Done());
}

// A markers file that cannot be replaced fails the whole step, whichever
// part of the replacing fails: the movie and the file stay as they were,
// the history does not count the step as made, and the next one starts
// from the markers on disk.
TEST_F(MarkerSessionTest, AFileThatCannotBeReplacedFailsTheStepAndLeavesBothFilesAsTheyWere)
{
    const struct {
        const char* failing;
        int nth;  // the markers file's write channel: open, write, the sync and rename at its close
    } cases[] = {{"opening the new file", 1}, {"writing it", 2}, {"syncing and renaming it", 3}};
    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.failing);
        Restart();
        dir.Write("movie.pxr", testing::MovieOfNumberedFrames(30));
        std::filesystem::remove_all(dir.File("state"));
        WriteText(markersPath, kMarkers);
        const testing::Bytes movie = TempDir::Read(path);
        Run().channels.Faults().Arm(failure.nth, 61, FaultSeam::Mode::Transient, MarkersFile::kWriteChannel);
        prompter.ExpectMessage(MessageTitles::kFileIoError, Words::NotWrittenText("movie.pxr.markers", 61));
        EXPECT_EQ(Run().session.SetMarker(6, "x"), Outcome::Failed);
        EXPECT_EQ(OnDisk(), kMarkers);
        EXPECT_EQ(Run().session.Markers().Find(6), nullptr);
        EXPECT_EQ(Run().session.AppliedSteps(), 0u) << "not counted as made";

        prompter.ExpectMessage(MessageTitles::kFileIoError, Words::NotWrittenText("movie.pxr.markers", 61));
        Run().channels.Faults().Arm(failure.nth, 61, FaultSeam::Mode::Transient, MarkersFile::kWriteChannel);
        EXPECT_EQ(Run().session.InsertFrames(1, 2), Outcome::Failed);
        EXPECT_EQ(TempDir::Read(path), movie) << "the frames went back";
        EXPECT_EQ(OnDisk(), kMarkers);

        EXPECT_EQ(Run().session.SetMarker(7, "y"), Outcome::Done);
        EXPECT_EQ(OnDisk(), "5\ta\n7\ty\n10\tb\n11\tc\n20\td\n");
        EXPECT_TRUE(prompter.Done());
    }
}

// A markers file whose reading fails for the disk is no damaged file: it
// is not left alone for good, but tried again before each step, and a step
// that may change markers is refused while the failure lasts; one that
// cannot change them goes ahead.
TEST_F(MarkerSessionTest, AFileThatFailsToReadRefusesTheStepsThatMayChangeMarkersWhileItFails)
{
    WriteText(markersPath, kMarkers);
    const testing::Bytes movie = TempDir::Read(path);
    prompter.ExpectMessage(Words::kMarkersTitle, Words::UnreadText("movie.pxr.markers", "Error 57"));
    testing::SessionRun run(dir.File("state"), prompter);
    // Every read of it fails from the opening on, until the disk mends.
    run.channels.Faults().Arm(1, 57, FaultSeam::Mode::Persistent, MarkersFile::kReadChannel);
    ASSERT_TRUE(run.Open(path));
    EXPECT_EQ(run.session.Markers().Size(), 0u);
    const struct {
        const char* name;
        std::function<Outcome(MovieSession&)> step;
    } refused[] = {
        {"insert frames", [](MovieSession& s) { return s.InsertFrames(2, 3); }},
        {"delete frames", [](MovieSession& s) { return s.DeleteFrames(4, 2); }},
        {"set a marker", [](MovieSession& s) { return s.SetMarker(7, "x"); }},
        {"remove a marker", [](MovieSession& s) { return s.RemoveMarker(5); }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        prompter.ExpectMessage(MessageTitles::kFileIoError, Words::NotReadText("movie.pxr.markers", 57));
        EXPECT_EQ(c.step(run.session), Outcome::Refused);
        EXPECT_EQ(TempDir::Read(path), movie);
        EXPECT_EQ(OnDisk(), kMarkers);
        EXPECT_TRUE(run.session.HistorySteps().empty());
    }
    const RecordEdit held{3, 3, 1, {0, 0, 0}, {1, 2, 3}};
    EXPECT_EQ(run.session.Edit(held, "write frame 3"), Outcome::Done) << "moves no marker";

    // The disk mends: the next step reads the file and works on its markers.
    run.channels.Faults().Disarm();
    prompter.ExpectMessage(Words::kMarkersTitle, Words::ReadAgainText("movie.pxr.markers"));
    EXPECT_EQ(run.session.InsertFrames(2, 3), Outcome::Done);
    EXPECT_EQ(OnDisk(), "8\ta\n13\tb\n14\tc\n23\td\n");
    EXPECT_TRUE(prompter.Done());
}

// A failure of the replacing that lasts (a folder closed to the user, a full
// disk) leaves the old file untouched, so the step is still settled at once:
// both files as they were, the step kept to be made again once it can be.
TEST_F(MarkerSessionTest, AFileThatStaysUnreplaceableStillLeavesTheStepToRedo)
{
    const struct {
        const char* name;
        std::function<Outcome(MovieSession&)> step;
        std::string words;
        std::string after;
    } cases[] = {
        {"set marker", [](MovieSession& s) { return s.SetMarker(6, "x"); }, Words::SetMarkerDescription(6),
         "5\ta\n6\tx\n10\tb\n11\tc\n20\td\n"},
        {"insert frames", [](MovieSession& s) { return s.InsertFrames(1, 2); },
         MovieMessages::InsertFramesDescription(1, 2), "7\ta\n12\tb\n13\tc\n22\td\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        dir.Write("movie.pxr", testing::MovieOfNumberedFrames(30));
        std::filesystem::remove_all(dir.File("state"));
        WriteText(markersPath, kMarkers);
        const testing::Bytes movie = TempDir::Read(path);
        Run().channels.Faults().Arm(1, 61, FaultSeam::Mode::Persistent, MarkersFile::kWriteChannel);
        prompter.ExpectMessage(MessageTitles::kFileIoError, Words::NotWrittenText("movie.pxr.markers", 61));
        EXPECT_EQ(c.step(Run().session), Outcome::Failed);
        EXPECT_EQ(TempDir::Read(path), movie);
        EXPECT_EQ(OnDisk(), kMarkers);
        EXPECT_EQ(Run().UndoWords(), "");
        EXPECT_EQ(Run().RedoWords(), c.words) << "the history was left unfinished";
        Run().channels.Faults().Disarm();
        EXPECT_EQ(Run().session.Redo(), Outcome::Done);
        EXPECT_EQ(OnDisk(), c.after);
        EXPECT_EQ(MarkerLines::Format(Run().session.Markers()), c.after);
        EXPECT_TRUE(prompter.Done());
    }
}

// Another program changes the markers file while the movie is open: the next
// step that may change markers reads it again first, and works on that.
enum class Outside { Leaves, Writes, Removes };

struct OutsideCase {
    const char* name;
    Outside outside;
    std::string written;
    std::function<Outcome(MovieSession&)> step;
    Outcome outcome;
    std::string onDisk;
    std::string said;
    std::string afterUndo;  // the file after undoing the step, when it was done
};

class MarkerOutsideChangeTest : public MarkerSessionTest,
                                public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(MarkerOutsideChangeTest, TheFileIsReadAgainBeforeTheStepAndTheOtherProgramsEditIsKept)
{
    const OutsideCase& c = GetParam();
    WriteText(markersPath, kMarkers);
    ASSERT_EQ(Run().session.Markers().Size(), 4u);
    if (c.outside == Outside::Writes) WriteText(markersPath, c.written);
    if (c.outside == Outside::Removes) std::filesystem::remove(markersPath);
    if (!c.said.empty()) prompter.ExpectMessage(Words::kMarkersTitle, c.said);
    if (c.outcome == Outcome::Refused)
        prompter.ExpectQuestion(Words::kMarkersTitle, Words::StartWithoutMarkersText("movie.pxr.markers"),
                                false);

    EXPECT_EQ(c.step(Run().session), c.outcome);
    EXPECT_EQ(OnDisk(), c.onDisk);
    // A damaged file shows no markers.
    EXPECT_EQ(MarkerLines::Format(Run().session.Markers()), c.outcome == Outcome::Done ? c.onDisk : "");
    EXPECT_TRUE(prompter.Done());
    if (c.outcome != Outcome::Done) return;
    // Said once: the file is now as this session wrote it.
    ASSERT_EQ(Run().session.Undo(), Outcome::Done);
    EXPECT_EQ(OnDisk(), c.afterUndo);
    ASSERT_EQ(Run().session.Redo(), Outcome::Done);
    EXPECT_EQ(OnDisk(), c.onDisk);
    EXPECT_FALSE(CompanionLeft());
    EXPECT_TRUE(prompter.Done());
}

constexpr char kEdited[] = "5\ta\n12\tnew\n";
const std::string kReadAgain = Words::ReadAgainText("movie.pxr.markers");
const std::string kRemoved = Words::RemovedText("movie.pxr.markers");

INSTANTIATE_TEST_SUITE_P(
    Steps, MarkerOutsideChangeTest,
    ::testing::Values(
        OutsideCase{"EditedThenSetMarker", Outside::Writes, kEdited,
                    [](MovieSession& s) { return s.SetMarker(7, "x"); }, Outcome::Done,
                    "5\ta\n7\tx\n12\tnew\n", kReadAgain, kEdited},
        OutsideCase{"EditedThenRemoveTheNewMarker", Outside::Writes, kEdited,
                    [](MovieSession& s) { return s.RemoveMarker(12); }, Outcome::Done, "5\ta\n", kReadAgain,
                    kEdited},
        OutsideCase{"EditedThenDeleteItsFrame", Outside::Writes, kEdited,
                    [](MovieSession& s) { return s.DeleteFrames(12, 1); }, Outcome::Done, "5\ta\n",
                    kReadAgain, kEdited},
        OutsideCase{"EditedThenInsertBeforeIt", Outside::Writes, kEdited,
                    [](MovieSession& s) { return s.InsertFrames(6, 2); }, Outcome::Done, "5\ta\n14\tnew\n",
                    kReadAgain, kEdited},
        OutsideCase{"RemovedThenDeleteFrames", Outside::Removes, "",
                    [](MovieSession& s) { return s.DeleteFrames(1, 6); }, Outcome::Done, "", kRemoved, ""},
        OutsideCase{"RemovedThenSetMarker", Outside::Removes, "",
                    [](MovieSession& s) { return s.SetMarker(3, "y"); }, Outcome::Done, "3\ty\n", kRemoved,
                    ""},
        OutsideCase{"DamagedThenSetMarkerLeavesIt", Outside::Writes, "5\ta\nfive\tb\n",
                    [](MovieSession& s) { return s.SetMarker(7, "x"); }, Outcome::Refused, "5\ta\nfive\tb\n",
                    "The markers file movie.pxr.markers could not be read: line 2 does not start with a "
                    "frame number. Its markers are not shown; it is left as it is.",
                    ""},
        OutsideCase{"UnchangedSaysNothing", Outside::Leaves, "",
                    [](MovieSession& s) { return s.SetMarker(7, "x"); }, Outcome::Done,
                    "5\ta\n7\tx\n10\tb\n11\tc\n20\td\n", "", kMarkers}),
    [](const ::testing::TestParamInfo<OutsideCase>& info) { return std::string(info.param.name); });

TEST_F(MarkerSessionTest, UndoAndRedoAfterAnOutsideChangeWorkOnTheMarkersReadAgain)
{
    WriteText(markersPath, kMarkers);
    ASSERT_EQ(Run().session.RemoveMarker(10), Outcome::Done);
    ASSERT_EQ(Run().session.SetMarker(7, "x"), Outcome::Done);
    std::filesystem::remove(markersPath);
    prompter.ExpectMessage(Words::kMarkersTitle, kRemoved);
    // The note of 7 goes; the frame it is taken from has none any more.
    ASSERT_EQ(Run().session.Undo(), Outcome::Done);
    EXPECT_EQ(OnDisk(), "");
    // The note of 10 comes back on a movie that had no markers left.
    ASSERT_EQ(Run().session.Undo(), Outcome::Done);
    EXPECT_EQ(OnDisk(), "10\tb\n");
    WriteText(markersPath, "10\tb\n30\tend\n");
    prompter.ExpectMessage(Words::kMarkersTitle, kReadAgain);
    ASSERT_EQ(Run().session.Redo(), Outcome::Done);
    EXPECT_EQ(OnDisk(), "30\tend\n");
    ASSERT_EQ(Run().session.Redo(), Outcome::Done);
    EXPECT_EQ(OnDisk(), "7\tx\n30\tend\n");
    EXPECT_EQ(Run().session.FrameCount(), 30);
    EXPECT_TRUE(prompter.Done());
}

TEST_F(MarkerSessionTest, AFileChangedAgainAfterItWasReportedDamagedIsReadAgain)
{
    WriteText(markersPath, "5\ta\nfive\tb\n");
    prompter.ExpectMessage(
        Words::kMarkersTitle,
        "The markers file movie.pxr.markers could not be read: line 2 does not start with a "
        "frame number. Its markers are not shown; it is left as it is.");
    ASSERT_TRUE(Run().session.MarkersUnread());
    WriteText(markersPath, "5\ta\n6\tb\n");
    prompter.ExpectMessage(Words::kMarkersTitle, kReadAgain);
    Run().session.FollowMarkersFile();
    EXPECT_FALSE(Run().session.MarkersUnread());
    EXPECT_EQ(MarkerLines::Format(Run().session.Markers()), "5\ta\n6\tb\n");
    EXPECT_EQ(counter.heard, 1);
    // Nothing changed since: no second reading, no word.
    Run().session.FollowMarkersFile();
    EXPECT_EQ(counter.heard, 1);
    EXPECT_TRUE(prompter.Done());
}

}  // namespace
}  // namespace plix
