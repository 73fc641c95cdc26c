// Going to a row of the history: one exact undo or redo after another,
// stopping at the first that does not go through, under one progress.
#include "changes/RegionWriter.h"
#include "common/ChangeProgress.h"
#include "historyview/HistoryWalk.h"
#include "session/MovieMessages.h"
#include "session/tests/SessionRun.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SameBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace plix {
namespace {

using testing::Bytes;
using testing::SameBytes;
using testing::TempDir;
using Outcome = MovieSession::Outcome;

// A movie with three steps made: frames inserted, written over, deleted.
// `movies[k]` is the file at row k.
class HistoryWalkTest : public ::testing::Test {
protected:
    // Fills `movies` with four entries, the file as opened and then after each step, so a row
    // number is also an index into it. It leaves the movie at row 3.
    void Make(std::int32_t frames)
    {
        path = dir.Write("walked.pxr", testing::MovieOfNumberedFrames(frames));
        ASSERT_TRUE(run.Open(path));
        movies.push_back(TempDir::Read(path));
        ASSERT_EQ(run.session.InsertFrames(1, 1000), Outcome::Done);
        movies.push_back(TempDir::Read(path));
        ASSERT_EQ(run.session.Overwrite(2, 4, FrameBytes{0x5A, 0xA5, 0x3C}, ByteSelection{true, true, true}),
                  Outcome::Done);
        movies.push_back(TempDir::Read(path));
        ASSERT_EQ(run.session.DeleteFrames(3, 500), Outcome::Done);
        movies.push_back(TempDir::Read(path));
    }

    // The session's own steps, counted.
    StepCalls Counted()
    {
        // Each counter goes up before the session is called, so a step that is refused or
        // cancelled is counted too. The counters are the fixture's own and run on from walk to
        // walk, so a test sets them to zero first.
        return {[this] {
                    ++undos;
                    return run.session.Undo();
                },
                [this] {
                    ++redos;
                    return run.session.Redo();
                }};
    }

    // The order of these members matters: `run` is built from `dir` and `prompter`, so both must
    // be declared before it, and they are destroyed after it.
    TempDir dir;
    testing::ScriptedPrompter prompter;
    testing::SessionRun run{dir.File("state"), prompter};
    std::string path;
    std::vector<Bytes> movies;
    int undos = 0;
    int redos = 0;
};

TEST_F(HistoryWalkTest, EachRowIsReachedExactlyByAsManyStepsAsLieBetween)
{
    Make(2000);
    const struct {
        std::size_t row;
        int undos;
        int redos;
    } walks[] = {{0, 3, 0}, {3, 0, 3}, {1, 2, 0}, {2, 0, 1}, {2, 0, 0}, {0, 2, 0}, {1, 0, 1}};
    for (const auto& walk : walks) {
        SCOPED_TRACE("to row " + std::to_string(walk.row));
        undos = redos = 0;
        EXPECT_EQ(GoToStep(run.session, walk.row, Counted()), Outcome::Done);
        EXPECT_EQ(undos, walk.undos);
        EXPECT_EQ(redos, walk.redos);
        EXPECT_EQ(run.session.AppliedSteps(), walk.row);
        EXPECT_TRUE(SameBytes(TempDir::Read(path), movies[walk.row]));
    }
    undos = redos = 0;
    EXPECT_EQ(GoToStep(run.session, 4, Counted()), Outcome::Refused) << "a step the history does not hold";
    EXPECT_EQ(undos + redos, 0);
    EXPECT_EQ(run.session.HistorySteps().size(), 3u) << "the walk drops no redo step";
    EXPECT_TRUE(prompter.Done());
}

TEST_F(HistoryWalkTest, TheWalkStopsAtTheFirstStepThatDoesNotGoThrough)
{
    Make(2000);
    for (const Outcome stop : {Outcome::Refused, Outcome::Failed, Outcome::Cancelled}) {
        ASSERT_EQ(GoToStep(run.session, 3, Counted()), Outcome::Done);
        undos = 0;
        const StepCalls second{[&] { return ++undos == 2 ? stop : run.session.Undo(); }, {}};
        EXPECT_EQ(GoToStep(run.session, 0, second), stop);
        EXPECT_EQ(undos, 2) << "no step after the one that stopped";
        EXPECT_EQ(run.session.AppliedSteps(), 2u);
        EXPECT_TRUE(SameBytes(TempDir::Read(path), movies[2]));
    }
}

// Records what the walk shows, and asks to stop once `stopAfter` frames are done.
class RecordingProgress : public ChangeProgress {
public:
    void Begin(const std::string& what, std::uint64_t totalFrames, bool cancellable) override
    {
        begun.push_back(what);
        total = totalFrames;
        offeredCancel = cancellable;
    }
    bool Advance(std::uint64_t doneFrames) override
    {
        done.push_back(doneFrames);
        // False asks for the stop. With the default of UINT64_MAX no count is greater, so the walk
        // runs to its end.
        return doneFrames <= stopAfter;
    }
    void End() override { ++ended; }

    std::vector<std::string> begun;
    std::uint64_t total = 0;
    bool offeredCancel = false;
    std::vector<std::uint64_t> done;
    int ended = 0;
    std::uint64_t stopAfter = UINT64_MAX;
};

// Several region chunks a step, so that Cancel can come in the middle of one.
constexpr std::int32_t kLongFrames = 1'200'000;
// At three bytes a frame this is 3,600,000 bytes, which must be more than two chunks.
static_assert(3 * std::uint64_t{kLongFrames} > 2 * kRegionChunkBytes);

TEST_F(HistoryWalkTest, OneProgressShowsOverTheWholeWalkAndCancelStopsWithinAStep)
{
    Make(kLongFrames);
    RecordingProgress progress;
    run.session.SetProgress(&progress);
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < 3; ++i) total += run.session.ReplayFrames(i, true);
    EXPECT_EQ(GoToStep(run.session, 0, Counted()), Outcome::Done);
    EXPECT_EQ(progress.begun, std::vector<std::string>{"Undo 3 steps"});
    EXPECT_EQ(progress.total, total);
    EXPECT_TRUE(progress.offeredCancel);
    EXPECT_EQ(progress.ended, 1);
    ASSERT_FALSE(progress.done.empty());
    EXPECT_TRUE(std::is_sorted(progress.done.begin(), progress.done.end())) << "it never goes back";
    EXPECT_GT(progress.done.back(), total - run.session.ReplayFrames(0, true)) << "it reached the last step";
    EXPECT_LE(progress.done.back(), total);
    EXPECT_EQ(run.session.Progress(), &progress) << "the session's own progress is back";

    // One step says it is taken back.
    progress = RecordingProgress{};
    EXPECT_EQ(GoToStep(run.session, 1, Counted()), Outcome::Done);
    EXPECT_EQ(progress.begun, std::vector<std::string>{"Redo " + run.session.HistorySteps()[0].description});

    // Cancel in the middle of the second redo: the first stays made, the second is put back.
    progress = RecordingProgress{};
    progress.stopAfter = run.session.ReplayFrames(1, false) + run.session.ReplayFrames(2, false) / 2;
    const std::string second = run.session.HistorySteps()[2].description;
    prompter.ExpectMessage(MovieMessages::kCancelledTitle,
                           MovieMessages::CancelledText(second, "The redo of"));
    redos = 0;
    EXPECT_EQ(GoToStep(run.session, 3, Counted()), Outcome::Cancelled);
    EXPECT_EQ(redos, 2);
    EXPECT_EQ(progress.begun, std::vector<std::string>{"Redo 2 steps"});
    EXPECT_EQ(progress.ended, 1);
    EXPECT_EQ(run.session.AppliedSteps(), 2u);
    EXPECT_TRUE(SameBytes(TempDir::Read(path), movies[2]));
    EXPECT_TRUE(prompter.Done());
    run.session.SetProgress(nullptr);
}

TEST_F(HistoryWalkTest, AStepsProgressCountsEachFrameItGoesOverOnceAndSaysUndoOrRedo)
{
    Make(kLongFrames);
    RecordingProgress progress;
    run.session.SetProgress(&progress);
    const std::string deletion = run.session.HistorySteps()[2].description;
    // The deletion's region runs from frame 3 of the movie, grown by 1000, to its end. Each pass over it (the
    // comparison, then the write) counts half a frame for every frame it reads or writes.
    const std::uint64_t whole = std::uint64_t{kLongFrames} + 1000 - 2;
    const std::uint64_t deleted = whole - 500;
    EXPECT_EQ(GoToStep(run.session, 2, Counted()), Outcome::Done);
    EXPECT_EQ(progress.begun, std::vector<std::string>{"Undo " + deletion});
    EXPECT_EQ(progress.total, whole)
        << "the comparison reads the region as long as it was, the undo writes it";
    ASSERT_FALSE(progress.done.empty());
    EXPECT_EQ(progress.done.back(), whole);

    progress = RecordingProgress{};
    EXPECT_EQ(GoToStep(run.session, 3, Counted()), Outcome::Done);
    EXPECT_EQ(progress.begun, std::vector<std::string>{"Redo " + deletion});
    EXPECT_EQ(progress.total, (whole + deleted) / 2);
    run.session.SetProgress(nullptr);
}

}  // namespace
}  // namespace plix
