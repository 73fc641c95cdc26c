// Every file operation of a step that changes markers failing in turn, for
// the change, its undo and its redo: the movie and its markers file are
// both exactly on one side, the same one, the session and the history say
// which, and a restart opens without a question and takes both files to
// the other side exactly. A markers file that cannot be read at the start
// refuses the step and changes nothing.
#include "changes/PasteFrames.h"
#include "clip/FrameClip.h"
#include "clip/HeldClip.h"
#include "common/MessageTitles.h"
#include "fileio/FaultSeam.h"
#include "markers/MarkerLines.h"
#include "markers/MarkerMessages.h"
#include "markers/MarkersFile.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"
#include "session/tests/SessionRun.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/SameBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

namespace plix {
namespace {

using testing::Bytes;
using testing::SameBytes;
using testing::TempDir;
using Outcome = MovieSession::Outcome;
using Box = testing::RecordingPrompter::Box;
namespace fs = std::filesystem;

constexpr std::int32_t kFrames = 30;
constexpr char kMarkers[] = "5\ta\n10\tb\n11\tc\n20\td\n";
constexpr char kMarkersName[] = "movie.pxr.markers";

// A movie with its markers file and a state folder, fresh for one trial.
struct Files {
    Files()
        : path(dir.Write("movie.pxr", testing::MovieOfNumberedFrames(kFrames))),
          markers(MarkersFile::PathOf(path)),
          state(dir.File("state"))
    {
        std::ofstream(markers, std::ios::binary) << kMarkers;
    }
    Bytes Movie() const { return TempDir::Read(path); }
    std::string Markers() const { return TempDir::TextOf(markers); }

    TempDir dir;
    std::string path;
    std::string markers;
    std::string state;
};

// A step that changes markers, made on the movie of kFrames numbered frames with kMarkers.
struct MarkerStep {
    const char* name;
    std::function<Outcome(MovieSession&)> make;
};

void PrintTo(const MarkerStep& step, std::ostream* out)
{
    *out << step.name;
}

Outcome PasteTwoFramesBefore(MovieSession& session, std::int32_t at)
{
    std::vector<ClipFrame> frames{{{0x0102, 0x0304, 0x0506}}, {{0x0708, 0x090A, 0x0B0C}}};
    return session.Paste(at, 0, PasteMode::Insert,
                         std::make_shared<const HeldClip>(ClipShape{3, 8}, std::move(frames)),
                         ByteSelection{true, true, true});
}

const MarkerStep kSteps[] = {
    {"SetMarker", [](MovieSession& s) { return s.SetMarker(7, "new"); }},
    {"RemoveMarker", [](MovieSession& s) { return s.RemoveMarker(10); }},
    {"ChangeNote", [](MovieSession& s) { return s.SetMarker(11, "renamed"); }},
    {"InsertBeforeMarkers", [](MovieSession& s) { return s.InsertFrames(3, 4); }},
    {"CloneBeforeMarkers", [](MovieSession& s) { return s.CloneFrames(2, 2); }},
    {"DeleteOverAndBeforeMarkers", [](MovieSession& s) { return s.DeleteFrames(9, 3); }},
    {"TruncateOverMarkers", [](MovieSession& s) { return s.Truncate(15); }},
    {"PasteInsertBeforeMarkers", [](MovieSession& s) { return PasteTwoFramesBefore(s, 4); }},
};

// Which of the step's operations is swept: the change itself, or its undo
// or redo after it was made (and undone) without a failure.
enum class Direction { Change, Undo, Redo };

void PrintTo(Direction direction, std::ostream* out)
{
    *out << (direction == Direction::Change ? "change" : direction == Direction::Undo ? "undo" : "redo");
}

// The movie and its markers on one side of the step.
struct Side {
    Bytes movie;
    std::string markers;
    std::int32_t frames = 0;
};

// The two sides of the step, from a run in which nothing failed.
struct Reference {
    Side unmoved;  // as the fixture starts
    Side moved;    // with the step made
    std::string words;
};

enum class On { Unmoved, Moved, Neither };

const char* NameOf(On on)
{
    return on == On::Unmoved ? "without the step" : on == On::Moved ? "with the step" : "on neither side";
}

Reference ReferenceOf(const MarkerStep& step)
{
    Files files;
    Reference reference;
    testing::ScriptedPrompter quiet;
    testing::SessionRun run(files.state, quiet);
    EXPECT_TRUE(run.Open(files.path));
    reference.unmoved = {files.Movie(), files.Markers(), run.session.FrameCount()};
    EXPECT_EQ(step.make(run.session), Outcome::Done);
    reference.moved = {files.Movie(), files.Markers(), run.session.FrameCount()};
    reference.words = run.UndoWords();
    EXPECT_NE(reference.unmoved.markers, reference.moved.markers) << "the step changes no marker";
    EXPECT_FALSE(reference.words.empty());
    EXPECT_TRUE(quiet.Done());
    return reference;
}

// Where both files are; Neither when either is off the side the other is on.
On SideOf(const Reference& reference, const Files& files)
{
    const Bytes movie = files.Movie();
    const std::string markers = files.Markers();
    for (const On on : {On::Unmoved, On::Moved}) {
        const Side& side = on == On::Unmoved ? reference.unmoved : reference.moved;
        if (movie == side.movie && markers == side.markers) return on;
    }
    ADD_FAILURE() << "the movie is " << (movie == reference.unmoved.movie ? "" : "not ")
                  << "as without the step and " << (movie == reference.moved.movie ? "" : "not ")
                  << "as with it; the markers file holds \"" << markers << '"';
    return On::Neither;
}

On From(Direction direction)
{
    return direction == Direction::Undo ? On::Moved : On::Unmoved;
}

On To(Direction direction)
{
    return direction == Direction::Undo ? On::Unmoved : On::Moved;
}

void Prepare(MovieSession& session, const MarkerStep& step, Direction direction)
{
    if (direction == Direction::Change) return;
    ASSERT_EQ(step.make(session), Outcome::Done);
    if (direction == Direction::Redo) {
        ASSERT_EQ(session.Undo(), Outcome::Done);
    }
}

Outcome Operate(MovieSession& session, const MarkerStep& step, Direction direction)
{
    switch (direction) {
        case Direction::Change:
            return step.make(session);
        case Direction::Undo:
            return session.Undo();
        case Direction::Redo:
            return session.Redo();
    }
    return Outcome::Refused;
}

// The session follows its files: their frames and markers, and the history
// holding the step done on the moved side and to redo on the other (a new
// change that never got going may be forgotten there).
void ExpectSessionSays(const testing::SessionRun& run, const Reference& reference, On on, const Files& files,
                       bool mayBeForgotten)
{
    const Side& side = on == On::Moved ? reference.moved : reference.unmoved;
    EXPECT_EQ(run.session.FrameCount(), side.frames);
    EXPECT_EQ(MarkerLines::Format(run.session.Markers()), files.Markers());
    if (on == On::Moved) {
        EXPECT_EQ(run.UndoWords(), reference.words);
        EXPECT_EQ(run.RedoWords(), "");
        return;
    }
    EXPECT_EQ(run.UndoWords(), "");
    if (!(mayBeForgotten && run.RedoWords().empty())) {
        EXPECT_EQ(run.RedoWords(), reference.words);
    }
}

bool Shows(const testing::RecordingPrompter& prompter, const Box& box)
{
    return std::ranges::find(prompter.Shown(), box) != prompter.Shown().end();
}

bool ShowsFileFailure(const testing::RecordingPrompter& prompter)
{
    return std::ranges::any_of(prompter.Shown(),
                               [](const Box& box) { return box.title == MessageTitles::kFileIoError; });
}

struct Fault {
    FaultSeam::Mode mode;
    int code;  // what a failure returns; ShortWrite's is always 61
    const char* name;
};

const Fault kFaults[] = {
    {FaultSeam::Mode::Transient, 5, "error 5"},
    {FaultSeam::Mode::Transient, 57, "error 57"},
    {FaultSeam::Mode::Transient, 61, "disk full"},
    {FaultSeam::Mode::ShortWrite, 61, "short write"},
};

// What one sweep saw, to show that its failures reached both files.
struct SweepCounts {
    int markersFailed = 0;  // the markers file's replacing failed: both files as before
    int putBack = 0;        // failed, and both files as before
};

class MarkerFaultSweepTest : public ::testing::TestWithParam<std::tuple<MarkerStep, Direction>> {
protected:
    const MarkerStep& Step() const { return std::get<0>(GetParam()); }
    Direction Operation() const { return std::get<1>(GetParam()); }

    // The restart: no question, the same side, and the step from there
    // takes both files exactly to the other side.
    void ExpectRestartGoesOver(const Files& files, On on, bool mayBeForgotten)
    {
        testing::ScriptedPrompter quiet;
        testing::SessionRun later(files.state, quiet);
        ASSERT_TRUE(later.Open(files.path));
        ASSERT_EQ(SideOf(reference, files), on) << "opening moved the files";
        ExpectSessionSays(later, reference, on, files, mayBeForgotten);
        Outcome over = Outcome::Refused;
        if (on == On::Moved)
            over = later.session.Undo();
        else if (!later.RedoWords().empty())
            over = later.session.Redo();
        else
            over = Step().make(later.session);
        EXPECT_EQ(over, Outcome::Done);
        const On other = on == On::Moved ? On::Unmoved : On::Moved;
        const Side& side = on == On::Moved ? reference.unmoved : reference.moved;
        EXPECT_TRUE(SameBytes(files.Movie(), side.movie));
        EXPECT_EQ(files.Markers(), side.markers);
        ExpectSessionSays(later, reference, other, files, false);
        EXPECT_TRUE(quiet.Done());
    }

    // Fails file operation `nth` of the operation; false once it ran out of operations to fail.
    bool FailOne(std::uint64_t nth, const Fault& fault, SweepCounts& counts)
    {
        Files files;
        const On from = From(Operation());
        const On to = To(Operation());
        On on = On::Neither;
        {
            testing::RecordingPrompter answers;
            // Not kept for undo, a change is not made.
            answers.Answer(MovieMessages::kWarningTitle, false);
            testing::SessionRun trial(files.state, answers);
            EXPECT_TRUE(trial.Open(files.path));
            Prepare(trial.session, Step(), Operation());
            if (::testing::Test::HasFatalFailure()) return false;
            const std::string undoBefore = trial.UndoWords();
            const std::string redoBefore = trial.RedoWords();

            trial.channels.Faults().Arm(nth, fault.code, fault.mode);
            const Outcome outcome = Operate(trial.session, Step(), Operation());
            const bool fired = trial.channels.Faults().Fired();
            trial.channels.Faults().Disarm();
            on = SideOf(reference, files);
            if (!fired) {
                EXPECT_EQ(outcome, Outcome::Done);
                EXPECT_EQ(on, to);
                return false;
            }
            SCOPED_TRACE(::testing::Message()
                         << "outcome " << static_cast<int>(outcome) << ", files " << NameOf(on));
            switch (outcome) {
                case Outcome::Done:
                    EXPECT_EQ(on, to) << "done, but not with both files on the far side";
                    break;
                case Outcome::Failed:
                    EXPECT_TRUE(ShowsFileFailure(answers)) << "failed without a word";
                    break;
                case Outcome::Refused:
                    EXPECT_EQ(on, from);
                    EXPECT_EQ(trial.UndoWords(), undoBefore);
                    EXPECT_EQ(trial.RedoWords(), redoBefore);
                    break;
                case Outcome::Cancelled:
                    ADD_FAILURE() << "nobody cancelled";
                    break;
            }
            if (Shows(answers, {false, MessageTitles::kFileIoError,
                                MarkerMessages::NotWrittenText(kMarkersName, fault.code)})) {
                EXPECT_EQ(outcome, Outcome::Failed);
                EXPECT_EQ(on, from) << "the markers file failed, but the files are not as they were";
                ++counts.markersFailed;
            }
            if (outcome == Outcome::Failed && on == from) ++counts.putBack;
            if (on == On::Neither) return true;
            ExpectSessionSays(trial, reference, on, files, Operation() == Direction::Change);
        }
        ExpectRestartGoesOver(files, on, Operation() == Direction::Change);
        return true;
    }

    void SetUp() override { reference = ReferenceOf(Step()); }

    Reference reference;
};

TEST_P(MarkerFaultSweepTest, EveryFailingOperationLeavesBothFilesOnTheSameSideAndTheRestartGoesOver)
{
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        SweepCounts counts;
        std::uint64_t nth = 1;
        for (; nth < 1000; ++nth) {
            SCOPED_TRACE("operation " + std::to_string(nth));
            if (!FailOne(nth, fault, counts)) break;
            if (HasFatalFailure()) return;
        }
        EXPECT_LT(nth, 1000u) << "it never ran out of operations to fail";
        EXPECT_GT(counts.markersFailed, 0) << "no failure struck the markers file";
        EXPECT_GT(counts.putBack, 0) << "no failure was put back";
    }
}

// Another program replaced the markers file with the same markers, so the
// step reads it again first; that reading fails at each of its operations.
TEST_P(MarkerFaultSweepTest, AMarkersFileThatCannotBeReadAtTheStartRefusesItAndChangesNothing)
{
    for (std::uint64_t nth = 1;; ++nth) {
        SCOPED_TRACE("operation " + std::to_string(nth) + " of the reading");
        ASSERT_LT(nth, 20u);
        Files files;
        testing::RecordingPrompter answers;
        testing::SessionRun run(files.state, answers);
        ASSERT_TRUE(run.Open(files.path));
        Prepare(run.session, Step(), Operation());
        if (HasFatalFailure()) return;
        const Bytes movie = files.Movie();
        const std::string markers = files.Markers();
        const std::vector<std::string> history = run.HistoryWords();
        {
            std::ofstream(files.markers + ".new", std::ios::binary) << markers;
        }
        ASSERT_EQ(std::rename((files.markers + ".new").c_str(), files.markers.c_str()), 0);

        run.channels.Faults().Arm(nth, 57, FaultSeam::Mode::Transient, MarkersFile::kReadChannel);
        const Outcome outcome = Operate(run.session, Step(), Operation());
        const bool fired = run.channels.Faults().Fired();
        run.channels.Faults().Disarm();
        if (!fired) {
            EXPECT_GT(nth, 1u) << "the step read nothing";
            EXPECT_EQ(outcome, Outcome::Done);
            return;
        }
        EXPECT_EQ(outcome, Outcome::Refused);
        ASSERT_FALSE(answers.Shown().empty());
        EXPECT_EQ(answers.Shown().back(),
                  (Box{false, MessageTitles::kFileIoError, MarkerMessages::NotReadText(kMarkersName, 57)}));
        EXPECT_TRUE(SameBytes(files.Movie(), movie));
        EXPECT_EQ(files.Markers(), markers);
        EXPECT_EQ(run.HistoryWords(), history);
        // The file reads once the failure is gone, and the step goes through.
        EXPECT_EQ(Operate(run.session, Step(), Operation()), Outcome::Done);
        EXPECT_EQ(SideOf(reference, files), To(Operation()));
        EXPECT_EQ(MarkerLines::Format(run.session.Markers()), files.Markers());
    }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<MarkerStep, Direction>>& info)
{
    const Direction direction = std::get<1>(info.param);
    return std::string(std::get<0>(info.param).name) + (direction == Direction::Change ? ""
                                                        : direction == Direction::Undo ? "Undone"
                                                                                       : "Redone");
}

INSTANTIATE_TEST_SUITE_P(Steps, MarkerFaultSweepTest,
                         ::testing::Combine(::testing::ValuesIn(kSteps),
                                            ::testing::Values(Direction::Change, Direction::Undo,
                                                              Direction::Redo)),
                         CaseName);

}  // namespace
}  // namespace plix
