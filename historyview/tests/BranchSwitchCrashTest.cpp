// A stop before every file operation of a walk from one branch to another
// (the files as a SIGKILL at that moment leaves them, opened by the next
// run): the next open settles the movie exactly at one state of the walk,
// the one its history then names, keeps every branch, and walks on from
// there to either branch exactly.
#include "fileio/FaultSeam.h"
#include "historyview/HistoryWalk.h"
#include "session/MovieMessages.h"
#include "session/tests/SessionRun.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/SameBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace plix {
namespace {

using testing::Bytes;
using testing::TempDir;
using Outcome = MovieSession::Outcome;
namespace fs = std::filesystem;

using testing::FolderFiles;

StepCalls CallsOf(MovieSession& session)
{
    return {[&session] { return session.Undo(); }, [&session] { return session.Redo(); }};
}

// Step 1 deletes frames 5 and 6, step 3 clones frames 2 to 4 after it; step
// 2, made after step 1 was undone, inserts two frames at 3. The movie is at
// step 2, and the walk goes to 3: undo 2, redo 1, redo 3.
void MakeBranches(MovieSession& session)
{
    ASSERT_EQ(session.DeleteFrames(5, 2), Outcome::Done);
    ASSERT_EQ(session.Undo(), Outcome::Done);
    ASSERT_EQ(session.InsertFrames(3, 2), Outcome::Done);
    ASSERT_EQ(GoToStep(session, 1, CallsOf(session)), Outcome::Done);
    ASSERT_EQ(session.CloneFrames(2, 3), Outcome::Done);
    ASSERT_EQ(GoToStep(session, 2, CallsOf(session)), Outcome::Done);
}

TEST(BranchSwitchCrash, EveryStopLeavesOneStateOfTheTreeTheNextOpenSettlesExactly)
{
    // Each state of the tree, from a run that was not stopped.
    std::map<std::uint64_t, Bytes> states;
    {
        TempDir dir;
        const std::string path = dir.Write("movie.pxr", testing::MovieOfNumberedFrames(30));
        testing::RecordingPrompter quiet;
        testing::SessionRun run(dir.File("state"), quiet);
        ASSERT_TRUE(run.Open(path));
        MakeBranches(run.session);
        for (const std::uint64_t step : {0u, 1u, 3u, 2u}) {
            ASSERT_EQ(GoToStep(run.session, step, CallsOf(run.session)), Outcome::Done);
            states[step] = TempDir::Read(path);
        }
        ASSERT_EQ(states.size(), 4u);
    }
    std::set<std::uint64_t> settledAt;
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE("stopped before operation " + std::to_string(n));
        TempDir dir;
        const std::string path = dir.Write("movie.pxr", testing::MovieOfNumberedFrames(30));
        FolderFiles left;
        bool fired = false;
        {
            testing::RecordingPrompter quiet;
            testing::SessionRun run(dir.File("state"), quiet);
            ASSERT_TRUE(run.Open(path));
            MakeBranches(run.session);
            run.channels.Faults().RunBefore(n, [&] { left = testing::SnapshotFolder(dir.Path()); });
            ASSERT_EQ(GoToStep(run.session, 3, CallsOf(run.session)), Outcome::Done);
            fired = run.channels.Faults().Fired();
            run.channels.Faults().Disarm();
        }
        if (!fired) break;
        testing::RestoreFolder(dir.Path(), left);

        testing::RecordingPrompter answers;
        answers.Answer(MovieMessages::kUnfinishedTitle, true);
        testing::SessionRun next(dir.File("state"), answers);
        ASSERT_TRUE(next.Open(path));
        MovieSession& session = next.session;
        EXPECT_EQ(session.UnfinishedStep(), std::nullopt) << "settled whole on opening";
        const std::uint64_t at = session.CurrentStep();
        ASSERT_TRUE(states.contains(at)) << "at step " << at;
        ASSERT_TRUE(testing::SameBytes(TempDir::Read(path), states[at])) << "at step " << at;
        settledAt.insert(at);
        std::string boxes;
        for (const auto& box : answers.Shown()) boxes += box.title + ": " + box.text + "\n";
        EXPECT_EQ(session.AllHistorySteps().size(), 3u) << "every branch kept; " << boxes;
        for (const std::uint64_t step : {3u, 2u}) {
            ASSERT_EQ(GoToStep(session, step, CallsOf(session)), Outcome::Done);
            EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), states[step])) << "then at step " << step;
        }
    }
    EXPECT_EQ(settledAt, (std::set<std::uint64_t>{0, 1, 2, 3})) << "a stop at each state of the walk";
}

}  // namespace
}  // namespace plix
