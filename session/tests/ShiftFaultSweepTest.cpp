// Every file operation of a shift failing in turn: the write-ahead protocol
// must leave the movie exactly before or exactly after the change, the
// history saying which, in this run and the next.
#include "changes/RegionWriter.h"
#include "common/Prompter.h"
#include "fileio/FaultSeam.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"
#include "session/tests/SessionRun.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/ReferenceByteShifts.h"
#include "tests/support/ReferenceShifts.h"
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
    bool AskYesNo(const std::string&, const std::string&, Default) override { return false; }
};

// The movie on one side of the operation swept, and the words of what
// Undo and Redo offer there.
struct SideState {
    Bytes bytes;
    std::int32_t frames;
    std::string undo;
    std::string redo;
};

// One operation to fail: `prepare` (never failed) takes a fresh copy of
// `movie` to `before`, then `operate` takes it to `after`. Put back after a failure,
// the movie is as before, but a new change stays to redo (`putBackRedo`);
// refused before writing, everything is as before.
struct Operation {
    Bytes movie;
    std::function<void(MovieSession&)> prepare;
    std::function<Outcome(MovieSession&)> operate;
    SideState before;
    SideState after;
    std::string putBackRedo;
};

// A shift of frames, and the operations its change, undo and redo make.
struct ShiftOf {
    std::function<Outcome(MovieSession&)> make;
    std::string words;
    Bytes movie;
    Bytes shifted;
    std::int32_t framesShifted;

    SideState Unshifted(const std::string& redo) const { return {movie, kFrames, "", redo}; }
    SideState Shifted() const { return {shifted, framesShifted, words, ""}; }

    Operation Change() const
    {
        return {movie, [](MovieSession&) {}, make, Unshifted(""), Shifted(), words};
    }
    Operation Undo() const
    {
        return {movie,
                [make = make](MovieSession& s) { EXPECT_EQ(make(s), Outcome::Done); },
                [](MovieSession& s) { return s.Undo(); },
                Shifted(),
                Unshifted(words),
                ""};
    }
    Operation Redo() const
    {
        return {movie,
                [make = make](MovieSession& s) {
                    EXPECT_EQ(make(s), Outcome::Done);
                    EXPECT_EQ(s.Undo(), Outcome::Done);
                },
                [](MovieSession& s) { return s.Redo(); },
                Unshifted(words),
                Shifted(),
                words};
    }
};

ShiftOf InsertShift()
{
    ShiftOf shift{[](MovieSession& s) { return s.InsertFrames(2, kShifted); },
                  Msg::InsertFramesDescription(2, kShifted),
                  testing::MovieOfNumberedFrames(kFrames),
                  {},
                  kFrames + kShifted};
    shift.shifted = testing::ReferenceShifted(shift.movie, testing::Shift::InsertBlank(2, kShifted));
    return shift;
}

ShiftOf DeleteShift()
{
    ShiftOf shift{[](MovieSession& s) { return s.DeleteFrames(2, kShifted); },
                  Msg::DeleteFramesDescription(2, kShifted),
                  testing::MovieOfNumberedFrames(kFrames),
                  {},
                  kFrames - kShifted};
    shift.shifted = testing::ReferenceShifted(shift.movie, testing::Shift::Delete(2, kShifted));
    return shift;
}

// Player 2's input moved down: written back to front through the region
// chunks like a whole-frame insertion, with two reads a chunk.
constexpr ByteSelection kPlayer2{false, true, false};

ShiftOf ByteInsertShift()
{
    ShiftOf shift{[](MovieSession& s) { return s.InsertFramesForBytes(2, kShifted, kPlayer2); },
                  Msg::InsertForBytesDescription(2, kShifted, "player 2"),
                  testing::MovieOfDistinctBytes(kFrames, true),
                  {},
                  kFrames + kShifted};
    shift.shifted =
        testing::ReferenceByteShifted(shift.movie, {testing::ByteShiftKind::Insert, 2, kShifted, kPlayer2});
    return shift;
}

// What one sweep saw, to show that it reached the movie's writes.
struct SweepCounts {
    int putBack = 0;      // it failed and the movie is as before
    int doneDespite = 0;  // it failed after its last byte: the movie is as after
};

void ExpectSide(const testing::SessionRun& run, const SideState& side)
{
    EXPECT_EQ(run.session.FrameCount(), side.frames);
    EXPECT_EQ(run.UndoWords(), side.undo);
    EXPECT_EQ(run.RedoWords(), side.redo);
}

// Fails file operation `nth` of the operation in `mode`; false once the
// operation ran out of file operations to fail.
bool FailOneOperation(const Operation& operation, std::uint64_t nth, FaultSeam::Mode mode,
                      SweepCounts& counts)
{
    TempDir dir;
    const std::string path = dir.Write("movie.pxr", operation.movie);
    const std::string state = dir.File("state");
    SideState now;
    {
        DecliningPrompter answers;
        testing::SessionRun trial(state, answers);
        EXPECT_TRUE(trial.Open(path));
        operation.prepare(trial.session);
        trial.channels.Faults().Arm(nth, kIoError, mode);
        const Outcome outcome = operation.operate(trial.session);
        const bool fired = trial.channels.Faults().Fired();
        trial.channels.Faults().Disarm();
        const Bytes left = TempDir::Read(path);
        if (!fired) {
            EXPECT_EQ(outcome, Outcome::Done);
            EXPECT_TRUE(SameBytes(left, operation.after.bytes));
            return false;
        }
        const bool isAfter = left == operation.after.bytes;
        if (!isAfter) {
            EXPECT_TRUE(SameBytes(left, operation.before.bytes)) << "neither side";
        }
        now = isAfter ? operation.after : operation.before;
        if (!isAfter && outcome != Outcome::Refused) now.redo = operation.putBackRedo;
        ExpectSide(trial, now);
        if (outcome == Outcome::Failed) ++(isAfter ? counts.doneDespite : counts.putBack);
    }
    // The next run opens without a question, its history saying the same,
    // and the step's undo or redo from there reaches the other side exactly.
    testing::ScriptedPrompter quiet;
    testing::SessionRun later(state, quiet);
    EXPECT_TRUE(later.Open(path));
    ExpectSide(later, now);
    const bool after = now.bytes == operation.after.bytes;
    if (!now.undo.empty() || !now.redo.empty()) {
        EXPECT_EQ(!now.undo.empty() ? later.session.Undo() : later.session.Redo(), Outcome::Done);
        EXPECT_TRUE(SameBytes(TempDir::Read(path), after ? operation.before.bytes : operation.after.bytes));
    }
    EXPECT_TRUE(quiet.Done());
    return true;
}

void Sweep(const Operation& operation)
{
    for (const FaultSeam::Mode mode : {FaultSeam::Mode::Transient, FaultSeam::Mode::ShortWrite}) {
        SCOPED_TRACE(mode == FaultSeam::Mode::Transient ? "failing operation" : "short write");
        SweepCounts counts;
        std::uint64_t nth = 1;
        for (; nth < 500; ++nth) {
            SCOPED_TRACE("operation " + std::to_string(nth));
            if (!FailOneOperation(operation, nth, mode, counts)) break;
            if (::testing::Test::HasFatalFailure()) return;
        }
        EXPECT_LT(nth, 500u) << "it never ran out of operations to fail";
        EXPECT_GT(counts.putBack, 0) << "no failure struck the movie's writes";
        EXPECT_GT(counts.doneDespite, 0) << "no failure struck after the movie's last byte";
    }
}

TEST(ShiftFaultSweepTest, EveryFailingOperationOfAnInsertLeavesTheMovieOnOneSideAndTheHistorySayingWhich)
{
    Sweep(InsertShift().Change());
}

TEST(ShiftFaultSweepTest, EveryFailingOperationOfADeleteLeavesTheMovieOnOneSideAndTheHistorySayingWhich)
{
    Sweep(DeleteShift().Change());
}

TEST(ShiftFaultSweepTest, EveryFailingOperationOfTheUndoOfAnInsert)
{
    Sweep(InsertShift().Undo());
}

TEST(ShiftFaultSweepTest, EveryFailingOperationOfTheUndoOfADelete)
{
    Sweep(DeleteShift().Undo());
}

TEST(ShiftFaultSweepTest, EveryFailingOperationOfTheRedoOfAnInsert)
{
    Sweep(InsertShift().Redo());
}

TEST(ShiftFaultSweepTest, EveryFailingOperationOfTheRedoOfADelete)
{
    Sweep(DeleteShift().Redo());
}

TEST(ShiftFaultSweepTest, EveryFailingOperationOfATickedByteInsertLeavesTheMovieOnOneSide)
{
    Sweep(ByteInsertShift().Change());
}

TEST(ShiftFaultSweepTest, EveryFailingOperationOfTheUndoOfATickedByteInsert)
{
    Sweep(ByteInsertShift().Undo());
}

TEST(ShiftFaultSweepTest, EveryFailingOperationOfTheRedoOfATickedByteInsert)
{
    Sweep(ByteInsertShift().Redo());
}

}  // namespace
}  // namespace plix
