// A state of the history written as a movie file: every step of a tree,
// after a restart, byte-exact with its markers; and a write that fails or
// is cancelled anywhere leaves no new file and the movie as it was.
#include "clip/HeldClip.h"
#include "fileio/FaultSeam.h"
#include "fileio/FileChannels.h"
#include "session/StateExport.h"
#include "session/tests/SessionRun.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SameBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plix {
namespace {

using testing::TempDir;
using Outcome = MovieSession::Outcome;
using Exported = StateExported::Outcome;

struct StateFiles {
    testing::Bytes movie;
    std::string markers;  // empty: no markers file
};

// 1 a marker, 2 a paste inserted (its frames kept as added bytes), 3 a
// deletion of a marked frame (the marker kept as added bytes); back to 1,
// then 4 an overwrite on a branch of its own and 5 a marker moved by
// inserted frames. The movie stays at 3's branch tip or 5's as asked.
class StateExportTest : public ::testing::Test {
protected:
    // Reads the files on disk, not the session's view of them, so the recorded states are
    // independent of what the history claims.
    StateFiles Now() const { return {TempDir::Read(path), TempDir::TextOf(path + ".markers")}; }

    void SetUp() override
    {
        path = dir.Write("tree.pxr", testing::MovieOfNumberedFrames(40));
        // Step 0 is the movie before any session has touched it, with no markers.
        states[0] = Now();
        testing::ScriptedPrompter prompter;
        testing::SessionRun run(dir.File("state"), prompter);
        ASSERT_TRUE(run.Open(path));
        MovieSession& session = run.session;
        const ByteSelection all{true, true, true};
        // Three players by 8 and two players by 12 both make 24, the bits of a three-byte record,
        // so the same clip bytes fit either kind of movie.
        const ClipShape shape{session.Is3Player() ? 3 : 2, session.Is3Player() ? 8 : 12};
        // Records the files under the step's number only when the change was done. The numbers
        // must follow the order of the calls, because the tests ask the history for steps by these
        // keys.
        const auto made = [&](Outcome outcome, std::uint64_t step) {
            ASSERT_EQ(outcome, Outcome::Done);
            states[step] = Now();
        };
        made(session.SetMarker(12, "boss"), 1);
        // Six frames go in at 5, so the movie has 46 frames and the marker moves from 12 to 18.
        made(session.Paste(5, 0, PasteMode::Insert,
                           std::make_shared<const HeldClip>(
                               shape, std::vector<ClipFrame>(6, ClipFrame{{0x0F, 0x30, 0x41}})),
                           all),
             2);
        // Takes frames 16 to 18, and so the marker that the paste moved to 18; 43 frames are left.
        made(session.DeleteFrames(16, 3), 3);
        ASSERT_EQ(session.Undo(), Outcome::Done);
        ASSERT_EQ(session.Undo(), Outcome::Done);
        // The two undos lead back to step 1, so this change starts a second branch beside steps 2
        // and 3, which stay in the history under their numbers.
        made(session.Overwrite(2, 7, FrameBytes{9, 8, 7}, all), 4);
        // Five frames inserted at 3 move the marker from 12 to 17. The movie is left at this step,
        // where each test finds it.
        made(session.InsertFrames(3, 5), 5);
        ASSERT_TRUE(prompter.Done());
    }

    TempDir dir;
    std::string path;
    std::map<std::uint64_t, StateFiles> states;
};

TEST_F(StateExportTest, EveryStepOfEveryBranchIsWrittenAsItWasAfterARestart)
{
    // Step 5 comes first because the setup ends there; the later rounds walk to their step from
    // wherever the round before stopped.
    for (const std::uint64_t at : {5u, 3u, 0u}) {
        testing::ScriptedPrompter prompter;
        testing::SessionRun run(dir.File("state"), prompter);
        ASSERT_TRUE(run.Open(path));
        if (at != 5) {
            while (run.session.CurrentStep() != 0) ASSERT_EQ(run.session.Undo(), Outcome::Done);
            // From step 1 a redo could lead to 2 or to 4. The loop below relies on this call to
            // take the branch that holds `at`; on the other one it would never meet that step.
            run.session.HeadFor(at);
            while (run.session.CurrentStep() != at) ASSERT_EQ(run.session.Redo(), Outcome::Done);
            run.session.HeadFor(0);
        }
        const StateFiles before = Now();
        for (const auto& [step, expected] : states) {
            SCOPED_TRACE("at " + std::to_string(at) + ", step " + std::to_string(step));
            // Both numbers are in the name because an existing file is refused, and each step is
            // written once for every position.
            const std::string out = dir.File("s" + std::to_string(step) + "at" + std::to_string(at) + ".pxr");
            FileChannels channels;
            // The step asked for may lie on the other branch: from 3, step 5 is reached only by
            // way of step 1.
            const StateExported exported =
                ExportHistoryState(run.session, step, out, ExistingFile::Refuse, channels);
            ASSERT_EQ(exported.outcome, Exported::Written) << exported.code;
            EXPECT_TRUE(testing::SameBytes(TempDir::Read(out), expected.movie));
            EXPECT_EQ(TempDir::TextOf(out + ".markers"), expected.markers);
        }
        EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), before.movie));
        EXPECT_EQ(TempDir::TextOf(path + ".markers"), before.markers);
        // Writing a state must not move the session, even when that state is far from the current
        // one.
        EXPECT_EQ(run.session.CurrentStep(), at);
        EXPECT_TRUE(prompter.Done());
    }
}

TEST_F(StateExportTest, AFileThereIsRefusedUnlessReplacedAndAStepNotHeldWritesNothing)
{
    testing::ScriptedPrompter prompter;
    testing::SessionRun run(dir.File("state"), prompter);
    ASSERT_TRUE(run.Open(path));
    FileChannels channels;
    const std::string taken = dir.Write("taken.pxr", testing::Bytes{1, 2});
    EXPECT_EQ(ExportHistoryState(run.session, 3, taken, ExistingFile::Refuse, channels).outcome,
              Exported::Exists);
    EXPECT_EQ(TempDir::Read(taken), (testing::Bytes{1, 2}));
    EXPECT_EQ(ExportHistoryState(run.session, 3, taken, ExistingFile::Replace, channels).outcome,
              Exported::Written);
    EXPECT_TRUE(testing::SameBytes(TempDir::Read(taken), states[3].movie));

    // Listed just before the call, so that a leftover of any name shows, not only none.pxr. The
    // history ends at step 5, so 6 is a step it does not hold.
    const std::vector<std::string> entries = dir.Entries();
    EXPECT_EQ(
        ExportHistoryState(run.session, 6, dir.File("none.pxr"), ExistingFile::Refuse, channels).outcome,
        Exported::Failed);
    EXPECT_EQ(dir.Entries(), entries);
}

// Every operation of the writer's channels and of the session's (the
// history's kept bytes read) in turn, and a Cancel at every chunk.
TEST_F(StateExportTest, AFailureOrCancelAnywhereLeavesNoNewFileAndTheMovieAsItWas)
{
    testing::ScriptedPrompter prompter;
    testing::SessionRun run(dir.File("state"), prompter);
    ASSERT_TRUE(run.Open(path));
    const StateFiles before = Now();
    const std::vector<std::string> entries = dir.Entries();
    const std::string out = dir.File("out.pxr");
    enum class Where { Writer, Session, Cancel };
    for (const Where where : {Where::Writer, Where::Session, Where::Cancel}) {
        bool failedOnce = false;
        // The failing point moves one operation or chunk further each round, until it lies past
        // the last one and the export succeeds. The limit of 500 stops a loop that would never get
        // there.
        for (std::uint64_t nth = 1;; ++nth) {
            SCOPED_TRACE("case " + std::to_string(static_cast<int>(where)) + ", operation " +
                         std::to_string(nth));
            ASSERT_LT(nth, 500u);
            FileChannels channels;
            std::uint64_t chunks = 0;
            // Returning false cancels. With nth at 1 the first chunk does so, with nth at 2 the
            // second; in the other two cases the answer is always to go on.
            const ChunkDone done = [&](std::uint64_t) { return where != Where::Cancel || ++chunks < nth; };
            if (where == Where::Writer) channels.Faults().Arm(nth, 101);
            if (where == Where::Session) run.channels.Faults().Arm(nth, 101);
            // Step 2 is off the current branch and its pasted frames are kept in the history, so
            // the export has to read through the session's channels as well.
            const StateExported exported =
                ExportHistoryState(run.session, 2, out, ExistingFile::Refuse, channels, done);
            // The session's channels outlive the round, so a fault not reached must not stay armed
            // for the next. The writer's channels are new each time.
            run.channels.Faults().Disarm();
            if (exported.outcome == Exported::Written) {
                // A success in the very first round would mean that no fault or cancel ever struck
                // and the sweep had shown nothing.
                EXPECT_TRUE(failedOnce);
                EXPECT_TRUE(testing::SameBytes(TempDir::Read(out), states[2].movie));
                EXPECT_EQ(TempDir::TextOf(out + ".markers"), states[2].markers);
                // The next kind of failure needs the name free, since existing files are refused,
                // and the folder as it was listed at the start.
                std::filesystem::remove(out);
                std::filesystem::remove(out + ".markers");
                break;
            }
            failedOnce = true;
            EXPECT_EQ(exported.outcome, where == Where::Cancel ? Exported::Cancelled : Exported::Failed);
            EXPECT_EQ(dir.Entries(), entries);
        }
        EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), before.movie));
        EXPECT_EQ(TempDir::TextOf(path + ".markers"), before.markers);
    }
    EXPECT_TRUE(prompter.Done());
}

}  // namespace
}  // namespace plix
