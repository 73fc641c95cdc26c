// A stop before any file operation of a change, undo or redo that moves
// markers (the files as they were then, opened by the next run): the
// markers always match the side the movie is settled on.
#include "changes/CompoundChange.h"
#include "changes/FrameShifts.h"
#include "changes/MarkerChange.h"
#include "fileio/FaultSeam.h"
#include "markers/MarkerLines.h"
#include "markers/MarkersFile.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"
#include "session/tests/SessionRun.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/SameBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace plix {
namespace {

using testing::Bytes;
using testing::TempDir;
using Outcome = MovieSession::Outcome;
namespace fs = std::filesystem;

// Markers before, on and after frames 10 and 11, which the delete cases remove.
constexpr char kMarkers[] = "5\ta\n10\tb\n11\tc\n20\td\n";

using testing::FolderFiles;

// A missing file reads as empty text, so a movie without markers compares equal whether or not the
// file exists. Binary mode keeps the bytes as they are.
std::string MarkersOf(const std::string& moviePath)
{
    const std::string path = MarkersFile::PathOf(moviePath);
    if (!fs::exists(path)) return "";
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The 30 frames become 32 with the insert and 29 after the delete, so frames 25 to 27 exist. Frame
// 2 has no marker in kMarkers, which matches the nullopt given as its old text, and it lies before
// both shifts.
MovieChange TwoShiftsAndAMarker()
{
    return CompoundChange::Make(std::vector<MovieChange>{MovieChange(std::make_shared<InsertFrames>(3, 2)),
                                                         MovieChange(std::make_shared<DeleteFrames>(25, 3)),
                                                         MarkerChange::Make(2, std::nullopt, "two")})
        .value();
}

// `prepare` runs whole, before any stop is set; `change` is the part that is cut at each of its
// file operations.
struct CrashCase {
    const char* name;
    std::function<void(MovieSession&)> prepare;
    std::function<Outcome(MovieSession&)> change;
};

class MarkerCrashTest : public ::testing::TestWithParam<CrashCase> {};

// Nothing is really killed. Each round lets the change finish but copies the folder just before
// operation n, puts that copy back once the run has closed, and opens it with a new run. The
// result must equal one of the two sides recorded first.
TEST_P(MarkerCrashTest, MarkersMatchTheSideTheMovieSettlesOn)
{
    const CrashCase& c = GetParam();
    // Both sides, from a run that was not stopped.
    Bytes fromMovie, toMovie;
    std::string fromMarkers, toMarkers;
    // Tells the sides apart later. It is compared for equality only, since an undo lowers the
    // number of applied steps while a change or redo raises it.
    std::size_t toApplied = 0;
    {
        TempDir dir;
        const std::string path = dir.Write("movie.pxr", testing::MovieOfNumberedFrames(30));
        std::ofstream(MarkersFile::PathOf(path), std::ios::binary) << kMarkers;
        testing::RecordingPrompter quiet;
        testing::SessionRun run(dir.File("state"), quiet);
        ASSERT_TRUE(run.Open(path));
        c.prepare(run.session);
        fromMovie = TempDir::Read(path);
        fromMarkers = MarkersOf(path);
        ASSERT_EQ(c.change(run.session), Outcome::Done);
        toMovie = TempDir::Read(path);
        toMarkers = MarkersOf(path);
        toApplied = run.session.AppliedSteps();
        ASSERT_NE(fromMarkers, toMarkers) << "the case moves no marker";
    }
    bool sawEach[2] = {false, false};
    // Has no bound of its own: it ends at the first n the change never reaches. A change of 40
    // operations is stopped 40 times, and round 41 breaks out.
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE("stopped before operation " + std::to_string(n));
        TempDir dir;
        const std::string path = dir.Write("movie.pxr", testing::MovieOfNumberedFrames(30));
        std::ofstream(MarkersFile::PathOf(path), std::ios::binary) << kMarkers;
        FolderFiles left;
        bool fired = false;
        {
            testing::RecordingPrompter quiet;
            testing::SessionRun run(dir.File("state"), quiet);
            ASSERT_TRUE(run.Open(path));
            c.prepare(run.session);
            // Set after `prepare`, so that n counts only the operations of the change itself.
            run.channels.Faults().RunBefore(n, [&] { left = testing::SnapshotFolder(dir.Path()); });
            ASSERT_EQ(c.change(run.session), Outcome::Done);
            // Read before Disarm. Disarming then comes before the run closes, so that an operation
            // made while closing can't take the snapshot and pass for one of the change's.
            fired = run.channels.Faults().Fired();
            run.channels.Faults().Disarm();
        }
        if (!fired) break;
        // The folder holds the finished change by now; this takes it back to the moment of the
        // stop.
        testing::RestoreFolder(dir.Path(), left);

        testing::RecordingPrompter answers;
        // Keeps a yes ready for the stops after which the next run asks about an unfinished step.
        answers.Answer(MovieMessages::kUnfinishedTitle, true);
        testing::SessionRun next(dir.File("state"), answers);
        ASSERT_TRUE(next.Open(path));
        // The history says which side the movie is on; a marker's step has the same bytes on both.
        const bool before = next.session.AppliedSteps() != toApplied;
        ASSERT_TRUE(testing::SameBytes(TempDir::Read(path), before ? fromMovie : toMovie));
        EXPECT_EQ(MarkersOf(path), before ? fromMarkers : toMarkers);
        // The file and the session's own list are both compared, so neither can be right while the
        // other is not.
        EXPECT_EQ(MarkerLines::Format(next.session.Markers()), before ? fromMarkers : toMarkers);
        sawEach[before ? 0 : 1] = true;
        EXPECT_EQ(next.session.UnfinishedStep(), std::nullopt) << "settled whole on opening";
    }
    // Without this, a case whose stops all settled on one side would pass with the other never
    // tried.
    EXPECT_TRUE(sawEach[0] && sawEach[1]) << "a stop on each side";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, MarkerCrashTest,
    ::testing::Values(
        CrashCase{"DeleteOverMarkers", [](MovieSession&) {},
                  [](MovieSession& s) { return s.DeleteFrames(10, 2); }},
        CrashCase{"UndoOfThatDelete",
                  [](MovieSession& s) { ASSERT_EQ(s.DeleteFrames(10, 2), Outcome::Done); },
                  [](MovieSession& s) { return s.Undo(); }},
        CrashCase{"RedoOfThatDelete",
                  [](MovieSession& s) {
                      // A redo needs the delete made and then undone, so here the side before is
                      // the original movie and the side after is the one with the frames deleted.
                      ASSERT_EQ(s.DeleteFrames(10, 2), Outcome::Done);
                      ASSERT_EQ(s.Undo(), Outcome::Done);
                  },
                  [](MovieSession& s) { return s.Redo(); }},
        CrashCase{"InsertBeforeMarkers", [](MovieSession&) {},
                  [](MovieSession& s) { return s.InsertFrames(2, 4); }},
        CrashCase{"SetMarker", [](MovieSession&) {}, [](MovieSession& s) { return s.SetMarker(7, "x"); }},
        CrashCase{"UndoOfRemoveMarker", [](MovieSession& s) { ASSERT_EQ(s.RemoveMarker(10), Outcome::Done); },
                  [](MovieSession& s) { return s.Undo(); }},
        // Several changes as one step settle as one: never half of them.
        CrashCase{"CompoundOfAShiftAndAMarker", [](MovieSession&) {},
                  [](MovieSession& s) { return s.Apply(TwoShiftsAndAMarker(), "compound"); }},
        CrashCase{
            "UndoOfThatCompound",
            [](MovieSession& s) { ASSERT_EQ(s.Apply(TwoShiftsAndAMarker(), "compound"), Outcome::Done); },
            [](MovieSession& s) { return s.Undo(); }}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plix
