// Every kind of change through the session, against the bytes edited the
// obvious way: the change, its undo and its redo, in one run and across
// restarts, and the changes the session refuses.
#include "movie/FormatSwitch.h"
#include "movie/MovieMessages.h"
#include "movie/MovieSession.h"
#include "movie/tests/NoticeRecorder.h"
#include "movie/tests/SessionRun.h"
#include "movie/tests/ShiftMetrics.h"
#include "tests/support/MovieBytes.h"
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

// The value of each byte in an inserted record, and of the bytes a cloned short record lacks.
constexpr std::uint8_t kBlank = 0xFF;
// Three different values, so that bytes written in the wrong order within a record would show.
constexpr FrameBytes kPattern{0x5A, 0xA5, 0x3C};

// The frame's file offset as a signed number, fit for adding to an iterator. Frames count from 1,
// so At(1) is the end of the header and At(last + 1) the end of frame `last`.
std::ptrdiff_t At(std::int64_t frame)
{
    return static_cast<std::ptrdiff_t>(MovieFile::FrameOffset(frame));
}

// The changes made the obvious way on a copy of the file's bytes.
Bytes WithBlanks(Bytes bytes, std::int64_t frame, std::int64_t count)
{
    // A record is 3 bytes. For a movie of 20 whole frames At(21) is the end of the bytes, so
    // inserting at 21 appends; with leftover bytes there, the blanks go in front of them.
    bytes.insert(bytes.begin() + At(frame), static_cast<std::size_t>(3 * count), kBlank);
    return bytes;
}

Bytes WithoutFrames(Bytes bytes, std::int64_t first, std::int64_t count)
{
    // Clipped to the end of the file for a short last record: frame 21 with two bytes would end
    // one byte past the file, so just those two are erased. Bytes after the deleted range, such as
    // a lone trailing byte, move up and are kept.
    const auto end = std::min(static_cast<std::ptrdiff_t>(bytes.size()), At(first) + 3 * count);
    bytes.erase(bytes.begin() + At(first), bytes.begin() + end);
    return bytes;
}

// `times` copies of frames first..first + count - 1 put right before them:
// for whole records the same as right after them, and a short last record
// stays last. Its missing bytes are copied as blank ones.
Bytes WithCopies(Bytes bytes, std::int64_t first, std::int64_t count, std::int64_t times)
{
    // The range may end in a short last record, so the copy stops at the end of the file.
    Bytes block(bytes.begin() + At(first),
                bytes.begin() + std::min(static_cast<std::ptrdiff_t>(bytes.size()), At(first + count)));
    // Frames 20 and 21 of the short movie give 5 bytes; the sixth is filled in as 0xFF, so that
    // every copy is made of whole records.
    block.resize(static_cast<std::size_t>(3 * count), kBlank);
    // The copies are identical, so putting each new one in front of the last gives the same bytes
    // as adding them in order.
    for (std::int64_t copy = 0; copy < times; ++copy)
        bytes.insert(bytes.begin() + At(first), block.begin(), block.end());
    return bytes;
}

Bytes WithPattern(Bytes bytes, std::int64_t first, std::int64_t last)
{
    // Lets an overwrite complete a short last record: for frame 21 with two bytes the file grows
    // by one. The max keeps a longer file from being cut, and the added zeros are then covered by
    // the pattern.
    bytes.resize(std::max(bytes.size(), static_cast<std::size_t>(At(last + 1))), 0);
    for (std::int64_t frame = first; frame <= last; ++frame)
        std::copy(kPattern.begin(), kPattern.end(), bytes.begin() + At(frame));
    return bytes;
}

Bytes WithFlag(Bytes bytes, std::uint8_t flag)
{
    // One header byte changes; the length and the frames stay as they are.
    bytes[MovieFile::FormatByteOffset] = flag;
    return bytes;
}

// A movie and the frame count the session must give it.
struct Movie {
    // The count is stated by hand instead of being worked out from the bytes, so the rows also
    // test how the session rounds leftover bytes.
    Bytes bytes;
    std::int32_t frames;
};

// The plain case: 20 complete records with nothing after them.
Movie Whole()
{
    return {testing::MovieOfNumberedFrames(20), 20};
}

// Frame 21 holds two bytes of three: it counts as a frame.
Movie ShortLast()
{
    // Drops the third byte of frame 21.
    Bytes bytes = testing::MovieOfNumberedFrames(21);
    bytes.pop_back();
    return {bytes, 21};
}

// One byte after frame 20 is no frame.
Movie TrailingByte()
{
    Bytes bytes = testing::MovieOfNumberedFrames(21);
    // Drops two of the three bytes of frame 21 and leaves one.
    bytes.resize(bytes.size() - 2);
    return {bytes, 20};
}

// The smallest movie used here: frame 1 does not exist yet, but it is the place where an insert
// may go.
Movie HeaderOnly()
{
    return {testing::MovieOfNumberedFrames(0), 0};
}

using testing::Moved;

// Metrics of a change that rewrites frames first..last where they are. Everything not set keeps
// its default, so a session that reports a shift as well would not match.
ChangeMetrics InPlace(std::int32_t first, std::int32_t last)
{
    ChangeMetrics metrics;
    metrics.firstFrame = first;
    metrics.lastFrame = last;
    return metrics;
}

// Metrics of a change to the format flag alone, with no frame range set.
ChangeMetrics Flag()
{
    ChangeMetrics metrics;
    metrics.flagChanged = true;
    return metrics;
}

// One case of the table: a starting movie, the change made through the session, and everything
// expected afterwards. The expectations for undo are not stored, as they follow from the starting
// movie and the reversed metrics.
struct Row {
    const char* name;
    Movie movie;
    // Gets the prompter as well, since a format switch asks a question that has to be scripted
    // first.
    std::function<Outcome(MovieSession&, testing::ScriptedPrompter&)> make;
    // Built by the helpers above from a copy of the bytes, without the session's own code.
    Bytes after;
    std::int32_t framesAfter;
    // The description offered for undo after the change, and for redo once it is undone.
    std::string words;
    // As the notice gives them for the change and its redo; the undo must report them reversed.
    ChangeMetrics metrics;
};

// This and the next helpers return a callable that holds its numbers by value, because it runs
// long after the helper has returned.
auto Insert(std::int32_t at, std::int32_t count)
{
    return [=](MovieSession& s, testing::ScriptedPrompter&) { return s.InsertFrames(at, count); };
}
auto Clone(std::int32_t first, std::int32_t count, std::int32_t times)
{
    // Adds count * times frames: 3 frames cloned 3 times make a movie of 20 into one of 29.
    return [=](MovieSession& s, testing::ScriptedPrompter&) { return s.CloneFrames(first, count, times); };
}
auto Delete(std::int32_t first, std::int32_t count)
{
    return [=](MovieSession& s, testing::ScriptedPrompter&) { return s.DeleteFrames(first, count); };
}
auto TruncateTo(std::int32_t frames)
{
    // The argument is the number of frames to keep, not the first one to drop: 8 of 20 keeps
    // frames 1 to 8 and removes the 12 from frame 9 on.
    return [=](MovieSession& s, testing::ScriptedPrompter&) { return s.Truncate(frames); };
}
auto Overwrite(std::int32_t first, std::int32_t last)
{
    return [=](MovieSession& s, testing::ScriptedPrompter&) {
        // All three bytes are selected, so whole records are replaced and the result does not
        // depend on the old contents.
        return s.Overwrite(first, last, kPattern, ByteSelection{true, true, true});
    };
}
auto SwitchTo2Player()
{
    return [](MovieSession& s, testing::ScriptedPrompter& prompter) {
        // Must be scripted before the call below, which asks the question while it runs.
        prompter.ExpectQuestion(Msg::kWarningTitle, FormatWarningText(false), true);
        // SwitchFormat has an outcome type of its own. Whatever is not Switched becomes Failed, so
        // the caller's check for Done stops the row.
        return s.SwitchFormat(false) == MovieSession::FormatOutcome::Switched ? Outcome::Done
                                                                              : Outcome::Failed;
    };
}

// The table behind both tests. As the rows use it, Moved takes the frame where the shift begins,
// the frames removed and the frames added. Truncating 20 frames to 8 is Moved(9, 12, 0). Cloning
// frames 18 to 20 three times is Moved(21, 0, 9), as the copies count as coming after their
// source. Truncating past the end is Moved(21, 0, 0), yet still a step to undo.
std::vector<Row> Rows()
{
    const Bytes whole = Whole().bytes;
    // A short last record must stay last, which shifts some positions. Appending at 22 to its 21
    // frames goes in at 21, and the description says 21 as well. Cloning frames 20 and 21 is
    // reported at 21 rather than 22, and the copied frame 21 is complete while the original keeps
    // its two bytes.
    const Bytes shortLast = ShortLast().bytes;
    // The lone byte after frame 20 belongs to no frame: appended frames go before it, and neither
    // a delete nor a truncation to 0 frames removes it.
    const Bytes trailing = TrailingByte().bytes;
    return {
        {"blank frames at the first frame", Whole(), Insert(1, 3), WithBlanks(whole, 1, 3), 23,
         Msg::InsertFramesDescription(1, 3), Moved(1, 0, 3)},
        {"blank frames in the middle", Whole(), Insert(10, 2), WithBlanks(whole, 10, 2), 22,
         Msg::InsertFramesDescription(10, 2), Moved(10, 0, 2)},
        {"blank frames before the last frame", Whole(), Insert(20, 1), WithBlanks(whole, 20, 1), 21,
         Msg::InsertFramesDescription(20, 1), Moved(20, 0, 1)},
        {"blank frames appended (length + 1)", Whole(), Insert(21, 4), WithBlanks(whole, 21, 4), 24,
         Msg::InsertFramesDescription(21, 4), Moved(21, 0, 4)},
        {"blank frames in a movie without frames", HeaderOnly(), Insert(1, 2),
         WithBlanks(HeaderOnly().bytes, 1, 2), 2, Msg::InsertFramesDescription(1, 2), Moved(1, 0, 2)},

        {"the first frame cloned once", Whole(), Clone(1, 1, 1), WithCopies(whole, 1, 1, 1), 21,
         Msg::CloneFramesDescription(1, 1, 1), Moved(2, 0, 1)},
        {"the first frames cloned 3 times", Whole(), Clone(1, 3, 3), WithCopies(whole, 1, 3, 3), 29,
         Msg::CloneFramesDescription(1, 3, 3), Moved(4, 0, 9)},
        {"the last frame cloned once", Whole(), Clone(20, 1, 1), WithCopies(whole, 20, 1, 1), 21,
         Msg::CloneFramesDescription(20, 1, 1), Moved(21, 0, 1)},
        {"the last frames cloned 3 times", Whole(), Clone(18, 3, 3), WithCopies(whole, 18, 3, 3), 29,
         Msg::CloneFramesDescription(18, 3, 3), Moved(21, 0, 9)},

        {"every frame deleted", Whole(), Delete(1, 20), WithoutFrames(whole, 1, 20), 0,
         Msg::DeleteFramesDescription(1, 20), Moved(1, 20, 0)},
        {"the first frame deleted", Whole(), Delete(1, 1), WithoutFrames(whole, 1, 1), 19,
         Msg::DeleteFramesDescription(1, 1), Moved(1, 1, 0)},
        {"the last frame deleted", Whole(), Delete(20, 1), WithoutFrames(whole, 20, 1), 19,
         Msg::DeleteFramesDescription(20, 1), Moved(20, 1, 0)},
        {"frames in the middle deleted", Whole(), Delete(5, 10), WithoutFrames(whole, 5, 10), 10,
         Msg::DeleteFramesDescription(5, 10), Moved(5, 10, 0)},

        {"truncated to 0 frames", Whole(), TruncateTo(0), WithoutFrames(whole, 1, 20), 0,
         Msg::TruncateDescription(0), Moved(1, 20, 0)},
        {"truncated to the middle", Whole(), TruncateTo(8), WithoutFrames(whole, 9, 12), 8,
         Msg::TruncateDescription(8), Moved(9, 12, 0)},
        {"truncated to more than its length: a step that changes nothing", Whole(), TruncateTo(30), whole, 20,
         Msg::TruncateDescription(30), Moved(21, 0, 0)},
        {"truncated to the frame limit", Whole(), TruncateTo(std::numeric_limits<std::int32_t>::max()), whole,
         20, Msg::TruncateDescription(std::numeric_limits<std::int32_t>::max()), Moved(21, 0, 0)},

        {"appended frames go before a short last record", ShortLast(), Insert(22, 2),
         WithBlanks(shortLast, 21, 2), 23, Msg::InsertFramesDescription(21, 2), Moved(21, 0, 2)},
        {"blank frames in the middle keep a short last record last", ShortLast(), Insert(5, 1),
         WithBlanks(shortLast, 5, 1), 22, Msg::InsertFramesDescription(5, 1), Moved(5, 0, 1)},
        {"deleting frames in the middle keeps a short last record last", ShortLast(), Delete(3, 2),
         WithoutFrames(shortLast, 3, 2), 19, Msg::DeleteFramesDescription(3, 2), Moved(3, 2, 0)},
        {"cloning frames before a short last record", ShortLast(), Clone(1, 2, 1),
         WithCopies(shortLast, 1, 2, 1), 23, Msg::CloneFramesDescription(1, 2, 1), Moved(3, 0, 2)},
        {"cloning a range that ends in the short last record keeps the frames in order", ShortLast(),
         Clone(20, 2, 1), WithCopies(shortLast, 20, 2, 1), 23, Msg::CloneFramesDescription(20, 2, 1),
         Moved(21, 0, 2)},
        {"cloning that range 3 times", ShortLast(), Clone(19, 3, 3), WithCopies(shortLast, 19, 3, 3), 30,
         Msg::CloneFramesDescription(19, 3, 3), Moved(21, 0, 9)},
        {"cloning the short last record alone", ShortLast(), Clone(21, 1, 3), WithCopies(shortLast, 21, 1, 3),
         24, Msg::CloneFramesDescription(21, 1, 3), Moved(21, 0, 3)},
        {"deleting the short last record", ShortLast(), Delete(21, 1), whole, 20,
         Msg::DeleteFramesDescription(21, 1), Moved(21, 1, 0)},
        {"truncating before the short last record", ShortLast(), TruncateTo(20), whole, 20,
         Msg::TruncateDescription(20), Moved(21, 1, 0)},
        {"truncating to its length keeps the short last record", ShortLast(), TruncateTo(21), shortLast, 21,
         Msg::TruncateDescription(21), Moved(22, 0, 0)},

        {"appended frames go before a trailing byte", TrailingByte(), Insert(21, 1),
         WithBlanks(trailing, 21, 1), 21, Msg::InsertFramesDescription(21, 1), Moved(21, 0, 1)},
        {"cloning the last frame keeps a trailing byte last", TrailingByte(), Clone(20, 1, 1),
         WithCopies(trailing, 20, 1, 1), 21, Msg::CloneFramesDescription(20, 1, 1), Moved(21, 0, 1)},
        {"deleting the last frame keeps a trailing byte", TrailingByte(), Delete(20, 1),
         WithoutFrames(trailing, 20, 1), 19, Msg::DeleteFramesDescription(20, 1), Moved(20, 1, 0)},
        {"truncating to 0 frames keeps a trailing byte", TrailingByte(), TruncateTo(0),
         WithoutFrames(trailing, 1, 20), 0, Msg::TruncateDescription(0), Moved(1, 20, 0)},

        {"an Insert over frames", Whole(), Overwrite(3, 7), WithPattern(whole, 3, 7), 20,
         Msg::OverwriteDescription(3, 7), InPlace(3, 7)},
        {"an Insert that completes a short last record", ShortLast(), Overwrite(21, 21),
         WithPattern(shortLast, 21, 21), 21, Msg::OverwriteDescription(21, 21), InPlace(21, 21)},
        {"a format switch", Whole(), SwitchTo2Player(), WithFlag(whole, 0x07), 20,
         Msg::FormatDescription(false), Flag()},
    };
}

// Takes a row through its change, undo and redo on a movie and state folder of its own, so no row
// sees the history of another.
class ChangeKindsTest : public ::testing::Test {
protected:
    // Makes the row's change, undoes and redoes it, each time checking the
    // bytes, the frame count, the notice and the words of Undo and Redo;
    // with `restart` every step is taken by a new run of the program.
    void Check(const Row& row, bool restart)
    {
        // Names the row in each failure, since all rows share the same checks.
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string path = dir.Write("movie.pxr", row.movie.bytes);
        const std::string state = dir.File("state");
        testing::ScriptedPrompter prompter;
        testing::NoticeRecorder notices;
        // Declared after the folder, prompter and recorder it uses, so it is destroyed before
        // them.
        std::unique_ptr<testing::SessionRun> run;
        const auto start = [&] {
            // The old session must be gone before the next one opens: assigning alone would build
            // the new one first, and two would share the movie and its state folder.
            run.reset();
            run = std::make_unique<testing::SessionRun>(state, prompter);
            // Each new session needs the recorder again. It listens from before the opening, so
            // the single notice demanded below also means that opening gave none.
            run->session.Subscribe(notices);
            ASSERT_TRUE(run->Open(path));
        };
        const auto expect = [&](const Bytes& bytes, std::int32_t frames, const HeardNotice& notice,
                                const std::string& undo, const std::string& redo) {
            // Compares what is in the file on disk, not what the session believes it wrote.
            EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), bytes));
            EXPECT_EQ(run->session.FrameCount(), frames);
            // Exactly one notice per operation. This has to stop the lambda on failure, as front()
            // needs an element.
            ASSERT_EQ(notices.heard.size(), 1u);
            EXPECT_EQ(notices.heard.front(), notice);
            // Leaves the recorder empty, so the next operation is judged by its own notice alone.
            notices.heard.clear();
            EXPECT_EQ(run->UndoWords(), undo);
            EXPECT_EQ(run->RedoWords(), redo);
        };

        start();
        // Checked before the change, so a miscounted short record or trailing byte is not blamed
        // on the change.
        EXPECT_EQ(run->session.FrameCount(), row.movie.frames);
        ASSERT_EQ(row.make(run->session, prompter), Outcome::Done);
        // A fresh change leaves nothing to redo, hence the empty words.
        expect(row.after, row.framesAfter, {ChangeCause::Made, row.metrics, true}, row.words, "");

        // From here a restarted run knows the step only from what the state folder holds.
        if (restart) start();
        ASSERT_EQ(run->session.Undo(), Outcome::Done);
        // The row's change is the only step, so after its undo no undo is left and its words move
        // over to redo.
        expect(row.movie.bytes, row.movie.frames, {ChangeCause::Undone, row.metrics.Reversed(), true}, "",
               row.words);

        if (restart) start();
        ASSERT_EQ(run->session.Redo(), Outcome::Done);
        // The same bytes, count and metrics as the first time; only the cause differs.
        expect(row.after, row.framesAfter, {ChangeCause::Redone, row.metrics, true}, row.words, "");
        // The run is closed before the prompter is asked, so the closing is covered by the check
        // too.
        run.reset();
        EXPECT_TRUE(prompter.Done());
    }
};

TEST_F(ChangeKindsTest, EveryKindOfChangeUndoesAndRedoesToTheExactBytes)
{
    // One session makes, undoes and redoes each change.
    for (const Row& row : Rows()) Check(row, false);
}

TEST_F(ChangeKindsTest, UndoAndRedoStayExactWhenTheProgramWasRestartedBetween)
{
    // Each undo and redo is done by a session that did not make the change, so a parameter lost or
    // altered while stored would show up as wrong bytes, metrics or words.
    for (const Row& row : Rows()) Check(row, true);
}

// Frame numbers at the edges: outside the movie, and at the frame limit.
class FrameNumberLimitsTest : public ::testing::Test {
protected:
    // Opens the movie in a new session on the fixture's state folder, so a second call for the
    // same file, after the first run is closed, finds the history the first one left.
    std::unique_ptr<testing::SessionRun> OpenRun(const std::string& path)
    {
        auto run = std::make_unique<testing::SessionRun>(dir.File("state"), prompter);
        run->session.Subscribe(notices);
        // EXPECT and not ASSERT, as a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(run->Open(path));
        return run;
    }

    // A sparse movie of `frames` frames: the header, then a hole.
    std::string SparseMovie(std::int64_t frames)
    {
        const std::string path = dir.Write("long.pxr", testing::MovieOfFrames(0));
        // Growing a file by truncate writes no data: the added part reads as zeros. The new end is
        // the offset of the frame after the last, taken as a 64-bit number so that adding 1 at the
        // frame limit does not overflow.
        EXPECT_EQ(::truncate(path.c_str(), MovieFile::FrameOffset(frames + 1)), 0);
        return path;
    }

    // The runs are locals of the tests, so they end before these members they refer to.
    TempDir dir;
    testing::ScriptedPrompter prompter;
    testing::NoticeRecorder notices;
};

// A call the session must turn down, with the message text that has to go with it.
struct Refusal {
    const char* name;
    std::function<Outcome(MovieSession&)> make;
    std::string text;
};

// Refused with `text` under "Invalid frame range": nothing written, heard or kept.
void ExpectRefused(testing::SessionRun& run, testing::ScriptedPrompter& prompter,
                   const testing::NoticeRecorder& notices, const Refusal& refusal, const std::string& path)
{
    SCOPED_TRACE(refusal.name);
    // Size and modification time stand in for the contents, as some callers use a movie at the
    // frame limit that is too long to read and compare.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const std::int32_t frames = run.session.FrameCount();
    // Scripted first, because the message appears during the call.
    prompter.ExpectMessage(Msg::kInvalidFrameRangeTitle, refusal.text);
    EXPECT_EQ(refusal.make(run.session), Outcome::Refused);
    EXPECT_TRUE(prompter.Done());
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    // Even a write that leaves the size alone would move this time, so it is compared down to the
    // nanoseconds.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(run.session.FrameCount(), frames);
    // Nothing is cleared here, so this function can be used only before a run has made its first
    // change; the same goes for the history below.
    EXPECT_TRUE(notices.heard.empty());
    EXPECT_TRUE(run.session.HistorySteps().empty());
}

TEST_F(FrameNumberLimitsTest, FramesOutsideTheMovieAreRefusedWithTheirNumbers)
{
    const Bytes movie = testing::MovieOfNumberedFrames(20);
    const std::string path = dir.Write("movie.pxr", movie);
    const auto run = OpenRun(path);
    // The texts name the first and last frame asked for and the movie's count: cloning 2 frames
    // from 20 gives 20 to 21, deleting 2 from 0 gives 0 to 1. Inserting at 21 would be an append,
    // so 22 is the first position out of range.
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
    for (const Refusal& refusal : refusals) ExpectRefused(*run, prompter, notices, refusal, path);
    // This movie is small enough to compare in full as well.
    EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), movie));
}

TEST_F(FrameNumberLimitsTest, AMovieAtTheFrameLimitTakesNoFrameMore)
{
    constexpr auto kLimit = static_cast<std::int32_t>(MovieFile::kMaxFrameCount);
    const std::string path = SparseMovie(kLimit);
    const auto run = OpenRun(path);
    // If the sparse file were counted differently, the refusals below would no longer be about the
    // limit.
    ASSERT_EQ(run->session.FrameCount(), kLimit);
    // Each position lies inside the movie, so the added frame is the one reason to refuse. The
    // lambdas can name kLimit without capturing it because it is a constant passed by value.
    const Refusal refusals[] = {
        {"inserting at the first frame", [](MovieSession& s) { return s.InsertFrames(1, 1); },
         Msg::kFrameLimitText},
        {"inserting before the last frame", [](MovieSession& s) { return s.InsertFrames(kLimit, 1); },
         Msg::kFrameLimitText},
        {"cloning the last frame", [](MovieSession& s) { return s.CloneFrames(kLimit, 1); },
         Msg::kFrameLimitText},
    };
    for (const Refusal& refusal : refusals) ExpectRefused(*run, prompter, notices, refusal, path);
}

TEST_F(FrameNumberLimitsTest, TruncatingAMovieAtTheFrameLimitToItsLengthIsAStepTheHistoryKeeps)
{
    constexpr auto kLimit = static_cast<std::int32_t>(MovieFile::kMaxFrameCount);
    const std::string path = SparseMovie(kLimit);
    {
        // The inner block closes this run before the same movie is opened again below.
        const auto run = OpenRun(path);
        // Removes nothing, yet counts as Done and becomes a step.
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
    // Neither the truncation nor its undo changed the length. The sum is done in 64 bits, as for
    // the sparse file.
    EXPECT_EQ(after.st_size, MovieFile::FrameOffset(std::int64_t{kLimit} + 1));
    EXPECT_TRUE(prompter.Done());
}

TEST_F(FrameNumberLimitsTest, AMovieOneFrameBelowTheLimitTakesExactlyOneFrameMore)
{
    constexpr auto kLimit = static_cast<std::int32_t>(MovieFile::kMaxFrameCount);
    const std::string path = SparseMovie(kLimit - 1);
    const auto run = OpenRun(path);
    // The position kLimit is the one right after the last frame, so it is valid; two more frames
    // would give kLimit + 1.
    ExpectRefused(*run, prompter, notices,
                  {"two frames appended", [](MovieSession& s) { return s.InsertFrames(kLimit, 2); },
                   Msg::kFrameLimitText},
                  path);
    // Here a single frame is cloned, and it is the two copies that pass the limit: the check has
    // to count frames times copies.
    ExpectRefused(*run, prompter, notices,
                  {"the last frame cloned twice",
                   [](MovieSession& s) { return s.CloneFrames(kLimit - 1, 1, 2); }, Msg::kFrameLimitText},
                  path);

    // The refusals left room for the one frame that still fits, which brings the movie exactly to
    // the limit.
    ASSERT_EQ(run->session.InsertFrames(kLimit, 1), Outcome::Done);
    EXPECT_EQ(run->session.FrameCount(), kLimit);
    struct stat grown {};
    ASSERT_EQ(::stat(path.c_str(), &grown), 0);
    EXPECT_EQ(grown.st_size, MovieFile::FrameOffset(std::int64_t{kLimit} + 1));
    ASSERT_EQ(run->session.Undo(), Outcome::Done);
    // Back to the starting count, so the undo works from the limit as well.
    EXPECT_EQ(run->session.FrameCount(), kLimit - 1);
    EXPECT_TRUE(prompter.Done());
}

}  // namespace
}  // namespace plix
