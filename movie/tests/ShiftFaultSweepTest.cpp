// Every file operation of a shift failing in turn: the write-ahead protocol
// must leave the movie exactly before or exactly after the change, the
// history saying which, in this run and the next.
#include "common/Prompter.h"
#include "fileio/FaultSeam.h"
#include "movie/MovieMessages.h"
#include "movie/MovieSession.h"
#include "movie/RegionWriter.h"
#include "movie/tests/SessionRun.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SameBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace plix {
namespace {

using testing::Bytes;
using testing::SameBytes;
using testing::TempDir;
namespace Msg = MovieMessages;
using Outcome = MovieSession::Outcome;

constexpr int kIoError = 57;
// Enough frames for the shifted region to take several region chunks, so
// that a failure can strike between two of them.
constexpr std::int32_t kFrames = 1'200'000;
constexpr std::int32_t kShifted = 1000;
static_assert(3 * std::uint64_t{kFrames} > 3 * kRegionChunkBytes);

// Answers No to every question: a change that cannot be kept for undo is
// not made.
class DecliningPrompter : public Prompter {
public:
    void ShowMessage(const std::string&, const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
};

struct Shift {
    std::function<Outcome(MovieSession&)> make;
    std::string words;
    Bytes after;
    std::int32_t framesAfter;
};

// What one run of the sweep saw, to show that it reached the movie's writes.
struct SweepCounts {
    int putBack = 0;      // the change failed and the movie is as before
    int doneDespite = 0;  // it failed after its last byte: the movie is as after
};

// Fails operation `nth` of the shift in `mode`; false once the shift ran
// out of operations to fail.
bool FailOneOperation(const Shift& shift, const Bytes& before, std::uint64_t nth, FaultSeam::Mode mode,
                      SweepCounts& counts)
{
    TempDir dir;
    const std::string path = dir.Write("movie.pxr", before);
    const std::string state = dir.File("state");
    std::string undo;
    std::string redo;
    bool isAfter = false;
    {
        DecliningPrompter answers;
        testing::SessionRun trial(state, answers);
        EXPECT_TRUE(trial.Open(path));
        trial.channels.Faults().Arm(nth, kIoError, mode);
        const Outcome outcome = shift.make(trial.session);
        const bool fired = trial.channels.Faults().Fired();
        trial.channels.Faults().Disarm();
        const Bytes left = TempDir::Read(path);
        if (!fired) {
            EXPECT_EQ(outcome, Outcome::Done);
            EXPECT_TRUE(SameBytes(left, shift.after));
            return false;
        }
        isAfter = left == shift.after;
        if (!isAfter) {
            EXPECT_TRUE(SameBytes(left, before)) << "neither side of the change";
        }
        EXPECT_EQ(trial.session.FrameCount(), isAfter ? shift.framesAfter : kFrames);
        undo = trial.UndoWords();
        redo = trial.RedoWords();
        if (isAfter) {
            EXPECT_EQ(undo, shift.words) << "a change made is listed to undo";
            EXPECT_EQ(redo, "");
            if (outcome == Outcome::Failed) ++counts.doneDespite;
        } else {
            EXPECT_EQ(undo, "") << "a change that did not happen is not listed as done";
            if (outcome == Outcome::Refused)
                EXPECT_EQ(redo, "") << "declined before the movie was touched";
            else
                EXPECT_EQ(redo, shift.words) << "a change put back stays, to be made again";
            if (outcome == Outcome::Failed) ++counts.putBack;
        }
    }
    // The next run opens without a question, its history saying the same,
    // and takes the step back or makes it again exactly.
    testing::ScriptedPrompter quiet;
    testing::SessionRun later(state, quiet);
    EXPECT_TRUE(later.Open(path));
    EXPECT_EQ(later.UndoWords(), undo);
    EXPECT_EQ(later.RedoWords(), redo);
    if (isAfter) {
        EXPECT_EQ(later.session.Undo(), Outcome::Done);
        EXPECT_TRUE(SameBytes(TempDir::Read(path), before));
    } else if (!redo.empty()) {
        EXPECT_EQ(later.session.Redo(), Outcome::Done);
        EXPECT_TRUE(SameBytes(TempDir::Read(path), shift.after));
    }
    EXPECT_TRUE(quiet.Done());
    return true;
}

void Sweep(const Shift& shift, const Bytes& before)
{
    for (const FaultSeam::Mode mode : {FaultSeam::Mode::Transient, FaultSeam::Mode::ShortWrite}) {
        SCOPED_TRACE(mode == FaultSeam::Mode::Transient ? "failing operation" : "short write");
        SweepCounts counts;
        std::uint64_t nth = 1;
        for (; nth < 500; ++nth) {
            SCOPED_TRACE("operation " + std::to_string(nth));
            if (!FailOneOperation(shift, before, nth, mode, counts)) break;
            if (::testing::Test::HasFatalFailure()) return;
        }
        EXPECT_LT(nth, 500u) << "the shift never ran out of operations to fail";
        EXPECT_GT(counts.putBack, 0) << "no failure struck the movie's writes";
        EXPECT_GT(counts.doneDespite, 0) << "no failure struck after the movie's last byte";
    }
}

TEST(ShiftFaultSweepTest, EveryFailingOperationOfAnInsertLeavesTheMovieOnOneSideAndTheHistorySayingWhich)
{
    const Bytes before = testing::MovieOfNumberedFrames(kFrames);
    Bytes after = before;
    after.insert(after.begin() + MovieFile::FrameOffset(2), 3 * kShifted, 0xFF);
    Sweep({[](MovieSession& s) { return s.InsertFrames(2, kShifted); },
           Msg::InsertFramesDescription(2, kShifted), after, kFrames + kShifted},
          before);
}

TEST(ShiftFaultSweepTest, EveryFailingOperationOfADeleteLeavesTheMovieOnOneSideAndTheHistorySayingWhich)
{
    const Bytes before = testing::MovieOfNumberedFrames(kFrames);
    Bytes after = before;
    after.erase(after.begin() + MovieFile::FrameOffset(2),
                after.begin() + MovieFile::FrameOffset(2 + kShifted));
    Sweep({[](MovieSession& s) { return s.DeleteFrames(2, kShifted); },
           Msg::DeleteFramesDescription(2, kShifted), after, kFrames - kShifted},
          before);
}

}  // namespace
}  // namespace plix
