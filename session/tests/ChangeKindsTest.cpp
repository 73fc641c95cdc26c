// Every kind of change through the session, against the bytes edited the
// obvious way (the shared reference edits for the shifts, of whole frames
// and of the ticked bytes): the change, its undo and its redo, in one run
// and across restarts, and the changes the session refuses.
#include "record/FormatSwitch.h"
#include "record/tests/ShiftMetrics.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"
#include "session/tests/NoticeRecorder.h"
#include "session/tests/OpenedSessionTest.h"
#include "session/tests/SessionRun.h"
#include "session/tests/SessionShift.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/ReferenceShifts.h"
#include "tests/support/SameBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace plix {
namespace {

using testing::Bytes;
using testing::HeardNotice;
using testing::TempDir;
namespace Msg = MovieMessages;
using Outcome = MovieSession::Outcome;

// Three different values, so bytes written in the wrong order or to the wrong place in a record
// show up when the files are compared.
constexpr FrameBytes kPattern{0x5A, 0xA5, 0x3C};

// Frames are numbered from 1, and the result is the offset of the frame's first byte. At(last + 1)
// is therefore the end of frame `last`. The signed type is what iterator arithmetic takes.
std::ptrdiff_t At(std::int64_t frame)
{
    return static_cast<std::ptrdiff_t>(MovieFile::FrameOffset(frame));
}

// The changes made in place, the obvious way, on a copy of the file's bytes;
// the shifts' come from the shared reference.
Bytes WithPattern(Bytes bytes, std::int64_t first, std::int64_t last)
{
    // Grows the file when the range ends past it and never shrinks it. In ShortLast, At(22) is one
    // byte past the end, so a single zero is added and the pattern then covers it; for frames 3..7
    // of 20 the size stays as it is.
    bytes.resize(std::max(bytes.size(), static_cast<std::size_t>(At(last + 1))), 0);
    for (std::int64_t frame = first; frame <= last; ++frame)
        std::copy(kPattern.begin(), kPattern.end(), bytes.begin() + At(frame));
    return bytes;
}

// A format switch is expected to touch this one byte and leave every record alone.
Bytes WithFlag(Bytes bytes, std::uint8_t flag)
{
    bytes[MovieFile::FormatByteOffset] = flag;
    return bytes;
}

// A movie and the frame count the session must give it.
struct Movie {
    Bytes bytes;
    std::int32_t frames;
};

Movie Whole()
{
    return {testing::MovieOfNumberedFrames(20), 20};
}

// Frame 21 holds two bytes of three: it counts as a frame.
Movie ShortLast()
{
    // Built as 21 full records, then cut by one byte, so the last record is the only one that is
    // short.
    Bytes bytes = testing::MovieOfNumberedFrames(21);
    bytes.pop_back();
    return {bytes, 21};
}

using testing::Moved;

// What a change that moves no frame must report. The fields not set here keep their defaults, and
// those defaults are part of what Check expects.
ChangeMetrics InPlace(std::int32_t first, std::int32_t last)
{
    ChangeMetrics metrics;
    metrics.firstFrame = first;
    metrics.lastFrame = last;
    return metrics;
}

// A format switch touches no frame, so the frame fields stay at their defaults.
ChangeMetrics Flag()
{
    ChangeMetrics metrics;
    metrics.flagChanged = true;
    return metrics;
}

// One change with all that Check expects of it. `make` also gets the prompter, because a change
// that asks something needs its question and answer lined up before the call. `after` comes from
// the reference edits or the helpers above, never from the session under test.
struct Row {
    const char* name;
    Movie movie;
    std::function<Outcome(MovieSession&, testing::ScriptedPrompter&)> make;
    Bytes after;
    std::int32_t framesAfter;
    std::string words;
    ChangeMetrics metrics;
};

// Captures the shift by value: the function is stored in a Row and called after the parameter's
// reference may have ended.
auto Make(const testing::Shift& shift)
{
    return [=](MovieSession& s, testing::ScriptedPrompter&) { return testing::MakeShift(s, shift); };
}
auto Overwrite(std::int32_t first, std::int32_t last)
{
    return [=](MovieSession& s, testing::ScriptedPrompter&) {
        return s.Overwrite(first, last, kPattern, ByteSelection{true, true, true});
    };
}
// Lines up the warning and its answer before the call, then turns the switch's own result type
// into the Outcome that Row::make returns. Anything but Switched becomes Failed, which stops Check
// at its first ASSERT.
auto SwitchTo2Player()
{
    return [](MovieSession& s, testing::ScriptedPrompter& prompter) {
        prompter.ExpectQuestion(Msg::kWarningTitle, FormatWarningText(false), true);
        return s.SwitchFormat(false) == MovieSession::FormatOutcome::Switched ? Outcome::Done
                                                                              : Outcome::Failed;
    };
}

// Builds the table both tests walk through: the shared whole-frame shifts, then the shared shifts
// of ticked bytes, then the changes made in place. A new case added to the shared references is
// picked up here without an edit.
std::vector<Row> Rows()
{
    std::vector<Row> rows;
    for (const testing::ShiftCase& c : testing::ReferenceShiftCases()) {
        const testing::RecordModel before = c.Before();
        const testing::ShiftResult after = c.After();
        rows.push_back({c.name,
                        {before.File(), static_cast<std::int32_t>(before.FrameCount())},
                        Make(c.shift),
                        after.movie.File(),
                        static_cast<std::int32_t>(after.movie.FrameCount()),
                        c.words,
                        Moved(static_cast<std::int32_t>(after.moved.first),
                              static_cast<std::int32_t>(after.moved.removed),
                              static_cast<std::int32_t>(after.moved.inserted))});
    }
    for (const testing::ByteShiftCase& c : testing::ReferenceByteShiftCases()) {
        // A copy of its own for the lambda to capture, so that the row doesn't depend on the
        // loop's case.
        const testing::ByteShiftMove move = c.move;
        const Bytes after = c.After();
        rows.push_back(
            {c.name,
             {c.Before(), static_cast<std::int32_t>(c.frames)},
             [move](MovieSession& s, testing::ScriptedPrompter&) { return testing::MakeByteShift(s, move); },
             after,
             static_cast<std::int32_t>(MovieFile::FrameCountOfLength(after.size())),
             c.words,
             testing::ByteShiftMetrics(move, c.frames)});
    }
    const Bytes whole = Whole().bytes;
    const Bytes shortLast = ShortLast().bytes;
    rows.push_back({"an Insert over frames", Whole(), Overwrite(3, 7), WithPattern(whole, 3, 7), 20,
                    Msg::OverwriteDescription(3, 7), InPlace(3, 7)});
    // The count is 21 before and after although the file grows by one byte. The undo must
    // therefore bring back the short length too, which the frame count alone would not reveal;
    // Check's comparison of the bytes does.
    rows.push_back({"an Insert that completes a short last record", ShortLast(), Overwrite(21, 21),
                    WithPattern(shortLast, 21, 21), 21, Msg::OverwriteDescription(21, 21), InPlace(21, 21)});
    rows.push_back({"a format switch", Whole(), SwitchTo2Player(), WithFlag(whole, 0x07), 20,
                    Msg::FormatDescription(false), Flag()});
    return rows;
}

// Keeps no state between rows: Check makes a new folder, prompter and run for each one, so a row
// can't pass or fail because of the one before it.
class ChangeKindsTest : public ::testing::Test {
protected:
    // Makes the row's change, undoes and redoes it, each time checking the
    // bytes, the frame count, the notice and the words of Undo and Redo;
    // with `restart` every step is taken by a new run of the program.
    void Check(const Row& row, bool restart)
    {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string path = dir.Write("movie.pxr", row.movie.bytes);
        const std::string state = dir.File("state");
        // Declared before `run`, as are the notices, so both outlive it even when an ASSERT leaves
        // Check early.
        testing::ScriptedPrompter prompter;
        testing::NoticeRecorder notices;
        std::unique_ptr<testing::SessionRun> run;
        // Ends the old run before the next one opens the same movie and state folder. The recorder
        // is subscribed before Open and not cleared afterwards, so a notice sent while opening
        // would break the count of one that `expect` asks for.
        const auto start = [&] {
            run.reset();
            run = std::make_unique<testing::SessionRun>(state, prompter);
            run->session.Subscribe(notices);
            ASSERT_TRUE(run->Open(path));
        };
        // Checks everything visible after one step, reading the movie from disk while the run is
        // still open. It then empties the recorder, so that the next step is again held to exactly
        // one notice.
        const auto expect = [&](const Bytes& bytes, std::int32_t frames, const HeardNotice& notice,
                                const std::string& undo, const std::string& redo) {
            EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), bytes));
            EXPECT_EQ(run->session.FrameCount(), frames);
            // Has to be an ASSERT: front() on an empty list would be undefined.
            ASSERT_EQ(notices.heard.size(), 1u);
            EXPECT_EQ(notices.heard.front(), notice);
            notices.heard.clear();
            EXPECT_EQ(run->UndoWords(), undo);
            EXPECT_EQ(run->RedoWords(), redo);
        };

        start();
        EXPECT_EQ(run->session.FrameCount(), row.movie.frames);
        ASSERT_EQ(row.make(run->session, prompter), Outcome::Done);
        // The history held nothing before, so the change is the only step: there are words for
        // Undo and none for Redo. The undo below swaps the two, and the redo swaps them back.
        expect(row.after, row.framesAfter, {ChangeCause::Made, row.metrics, true}, row.words, "");

        // The new run shares no memory with the old one, so whatever the undo needs must come from
        // the files.
        if (restart) start();
        ASSERT_EQ(run->session.Undo(), Outcome::Done);
        // An undo is announced with the change's metrics reversed, while the redo below repeats
        // them as they were first told.
        expect(row.movie.bytes, row.movie.frames, {ChangeCause::Undone, row.metrics.Reversed(), true}, "",
               row.words);

        if (restart) start();
        ASSERT_EQ(run->session.Redo(), Outcome::Done);
        expect(row.after, row.framesAfter, {ChangeCause::Redone, row.metrics, true}, row.words, "");
        // Closes the run first, so that the prompter is asked once nothing more can come from the
        // session.
        run.reset();
        EXPECT_TRUE(prompter.Done());
    }
};

TEST_F(ChangeKindsTest, EveryKindOfChangeUndoesAndRedoesToTheExactBytes)
{
    for (const Row& row : Rows()) Check(row, false);
}

TEST_F(ChangeKindsTest, UndoAndRedoStayExactWhenTheProgramWasRestartedBetween)
{
    for (const Row& row : Rows()) Check(row, true);
}

// Frame numbers at the edges: outside the movie, and at the frame limit.
using FrameNumberLimitsTest = testing::OpenedSessionTest;

// A call the session must refuse, and the text it must show for it. The title is the same for all
// of them and is given where they are run.
struct Refusal {
    const char* name;
    std::function<Outcome(MovieSession&)> make;
    std::string text;
};

TEST_F(FrameNumberLimitsTest, FramesOutsideTheMovieAreRefusedWithTheirNumbers)
{
    const Bytes movie = testing::MovieOfNumberedFrames(20);
    const std::string path = dir.Write("movie.pxr", movie);
    const auto run = OpenRun(path);
    // The texts name the first and last frame asked for: cloning 2 frames from 20 is 20 to 21, and
    // deleting 2 from 0 is 0 to 1. Inserting at 21 would append, so 22 is the first position past
    // the end that is refused.
    const Refusal refusals[] = {
        {"inserting past the frame after the last", [](MovieSession& s) { return s.InsertFrames(22, 1); },
         Msg::NotInMovieText(22, 22, 20)},
        {"inserting at frame 0", [](MovieSession& s) { return s.InsertFrames(0, 1); },
         Msg::NotInMovieText(0, 0, 20)},
        {"cloning beyond the last frame", [](MovieSession& s) { return s.CloneFrames(20, 2); },
         Msg::NotInMovieText(20, 21, 20)},
        {"deleting beyond the last frame", [](MovieSession& s) { return s.DeleteFrames(21, 1); },
         Msg::NotInMovieText(21, 21, 20)},
        {"deleting from frame 0", [](MovieSession& s) { return s.DeleteFrames(0, 2); },
         Msg::NotInMovieText(0, 1, 20)},
        {"truncating to fewer than 0 frames", [](MovieSession& s) { return s.Truncate(-1); },
         Msg::NotInMovieText(-1, -1, 20)},
    };
    // All the refusals go through one open session, so each must also leave it fit for the next.
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        ExpectRefused(*run, path, Msg::kInvalidFrameRangeTitle, refusal.text, refusal.make);
    }
    EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), movie));
}

TEST_F(FrameNumberLimitsTest, AMovieAtTheFrameLimitTakesNoFrameMore)
{
    // Being constexpr, it can be used in the lambdas below without a capture.
    constexpr auto kLimit = static_cast<std::int32_t>(MovieFile::kMaxFrameCount);
    const std::string path = SparseMovie(kLimit);
    const auto run = OpenRun(path);
    ASSERT_EQ(run->session.FrameCount(), kLimit);
    // Every position here is inside the movie, so only the limit can be the reason to refuse, and
    // the text must say so.
    const Refusal refusals[] = {
        {"inserting at the first frame", [](MovieSession& s) { return s.InsertFrames(1, 1); },
         Msg::kFrameLimitText},
        {"inserting before the last frame", [](MovieSession& s) { return s.InsertFrames(kLimit, 1); },
         Msg::kFrameLimitText},
        {"cloning the last frame", [](MovieSession& s) { return s.CloneFrames(kLimit, 1); },
         Msg::kFrameLimitText},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        ExpectRefused(*run, path, Msg::kInvalidFrameRangeTitle, refusal.text, refusal.make);
    }
}

TEST_F(FrameNumberLimitsTest, TruncatingAMovieAtTheFrameLimitToItsLengthIsAStepTheHistoryKeeps)
{
    constexpr auto kLimit = static_cast<std::int32_t>(MovieFile::kMaxFrameCount);
    const std::string path = SparseMovie(kLimit);
    {
        const auto run = OpenRun(path);
        // Cuts no frame away, yet it must count as a change done and not as a refusal.
        ASSERT_EQ(run->session.Truncate(kLimit), Outcome::Done);
        EXPECT_EQ(run->session.FrameCount(), kLimit);
    }
    // Its frame numbers read back: the next run has it to undo, and no
    // damaged history to set aside.
    const auto run = OpenRun(path);
    EXPECT_EQ(run->UndoWords(), Msg::TruncateDescription(kLimit));
    EXPECT_EQ(run->session.Undo(), Outcome::Done);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // The end of the last frame is where the next would begin. The sum is made in 64 bits, so
    // adding 1 to the limit can't overflow, and stat gives the size without reading a file this
    // large.
    EXPECT_EQ(after.st_size, MovieFile::FrameOffset(std::int64_t{kLimit} + 1));
    EXPECT_TRUE(prompter.Done());
}

TEST_F(FrameNumberLimitsTest, AMovieOneFrameBelowTheLimitTakesExactlyOneFrameMore)
{
    constexpr auto kLimit = static_cast<std::int32_t>(MovieFile::kMaxFrameCount);
    const std::string path = SparseMovie(kLimit - 1);
    const auto run = OpenRun(path);
    // Two frames appended, and the last frame cloned twice.
    ExpectRefused(*run, path, Msg::kInvalidFrameRangeTitle, Msg::kFrameLimitText,
                  [](MovieSession& s) { return s.InsertFrames(kLimit, 2); });
    // The last frame, taken once and put in twice, would make kLimit + 1 frames, just as the
    // insert of two does. The check must count the copies and not only the frames selected.
    ExpectRefused(*run, path, Msg::kInvalidFrameRangeTitle, Msg::kFrameLimitText,
                  [](MovieSession& s) { return s.CloneFrames(kLimit - 1, 1, 2); });

    // With kLimit - 1 frames, position kLimit is the one just after the last, so this appends and
    // lands exactly on the limit.
    ASSERT_EQ(run->session.InsertFrames(kLimit, 1), Outcome::Done);
    EXPECT_EQ(run->session.FrameCount(), kLimit);
    struct stat grown {};
    ASSERT_EQ(::stat(path.c_str(), &grown), 0);
    EXPECT_EQ(grown.st_size, MovieFile::FrameOffset(std::int64_t{kLimit} + 1));
    ASSERT_EQ(run->session.Undo(), Outcome::Done);
    EXPECT_EQ(run->session.FrameCount(), kLimit - 1);
    EXPECT_TRUE(prompter.Done());
}

}  // namespace
}  // namespace plix
