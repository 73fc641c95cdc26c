// The shifts of the ticked bytes alone through the session, beyond the
// shared cases ChangeKindsTest makes, undoes and redoes: the markers stay,
// a long movie's shift crosses the region writer's chunks, and what is
// refused (a short last record, frames outside the movie, the frame limit).
#include "changes/RegionWriter.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"
#include "session/tests/OpenedSessionTest.h"
#include "session/tests/SessionShift.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/ReferenceByteShifts.h"
#include "tests/support/SameBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace plix {
namespace {

using testing::Bytes;
using testing::ByteShiftKind;
using testing::ByteShiftMove;
using testing::TempDir;
namespace Msg = MovieMessages;
using Outcome = MovieSession::Outcome;

// Runs the insert, clone and delete shifts that move only the ticked bytes of each frame through a
// MovieSession, and checks the movie file on disk, in the long cases against a reference computed
// apart from the session. A ByteShiftMove holds the kind, first frame, frame count and ticked
// bytes, and MakeByteShift has the session carry it out. Refusals go through ExpectRefused with
// the title and text to be shown. The prompter and notices belong to the fixture, so the runs one
// test makes in a loop share them.
constexpr auto kLimit = static_cast<std::int32_t>(MovieFile::kMaxFrameCount);
// One flag for each byte of a frame. These names fit the 3-player format; in the 2-player one the
// third flag covers both players' X Y Z M, as the moves further down show.
constexpr ByteSelection kPlayer1{true, false, false};
constexpr ByteSelection kPlayer2{false, true, false};
constexpr ByteSelection kPlayer3{false, false, true};

using ByteShiftSessionTest = testing::OpenedSessionTest;

TEST_F(ByteShiftSessionTest, TheMarkersStayOnTheirFramesThroughTheShiftItsUndoAndItsRedo)
{
    for (const testing::ByteShiftCase& c : testing::ReferenceByteShiftCases()) {
        SCOPED_TRACE(c.name);
        TempDir movieDir;
        const std::string path = movieDir.Write("movie.pxr", c.Before());
        const std::string markers = path + ".markers";
        // Written before the movie is opened, so that the session finds the markers; the temporary
        // stream closes at the end of the statement.
        std::ofstream(markers, std::ios::binary) << testing::kByteShiftMarkersText;
        testing::SessionRun run(movieDir.File("state"), prompter);
        ASSERT_TRUE(run.Open(path));
        ASSERT_EQ(testing::MakeByteShift(run.session, c.move), Outcome::Done);
        EXPECT_EQ(TempDir::TextOf(markers), testing::kByteShiftMarkersText);
        // Three markers in memory show that the session did read the file, so its unchanged text
        // is not merely that of a file it never looked at.
        EXPECT_EQ(run.session.Markers().Size(), 3u);
        ASSERT_EQ(run.session.Undo(), Outcome::Done);
        EXPECT_EQ(TempDir::TextOf(markers), testing::kByteShiftMarkersText);
        ASSERT_EQ(run.session.Redo(), Outcome::Done);
        EXPECT_EQ(TempDir::TextOf(markers), testing::kByteShiftMarkersText);
        EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), c.After()));
    }
    EXPECT_TRUE(prompter.Done());
}

// Several region chunks each way, the shift distance no multiple of a
// chunk or of the 24 bytes the ticked bytes are taken by at a time.
TEST_F(ByteShiftSessionTest, ALongMoviesShiftCrossesEveryChunkExactlyAndUndoesToTheExactBytes)
{
    constexpr std::int64_t kFrames = 800'001;
    // 800,001 frames of three bytes are 2,400,003 bytes. Should the chunk grow past 1,200,001
    // bytes, the build stops here instead of the test quietly no longer crossing several chunks.
    static_assert(3 * kFrames > 2 * kRegionChunkBytes);
    // The counts are odd sizes on purpose of the rule above: 100,003 frames shift by 300,009
    // bytes, which is 9 more than a multiple of 24, and 349,526 frames shift by 1,048,578, which
    // is 18 more.
    const struct {
        const char* name;
        bool threePlayer;
        ByteShiftMove move;
    } moves[] = {
        {"player 2 moved down", true, {ByteShiftKind::Insert, 300'001, 100'003, {false, true, false}}},
        {"players 1 and 3 cloned from the first frame",
         true,
         {ByteShiftKind::Clone, 1, 70'001, {true, false, true}}},
        {"both players' X Y Z M moved up", false, {ByteShiftKind::Delete, 5, 123'457, {false, false, true}}},
        {"players 1 and 2 moved down in the 2-player format",
         false,
         {ByteShiftKind::Insert, 2, 349'526, {true, true, false}}},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        TempDir movieDir;
        // Distinct bytes make one that landed in the wrong place show, where repeated values could
        // hide it.
        const Bytes before = testing::MovieOfDistinctBytes(kFrames, m.threePlayer);
        const std::string path = movieDir.Write("movie.pxr", before);
        testing::SessionRun run(movieDir.File("state"), prompter);
        ASSERT_TRUE(run.Open(path));
        ASSERT_EQ(testing::MakeByteShift(run.session, m.move), Outcome::Done);
        EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), testing::ReferenceByteShifted(before, m.move)));
        ASSERT_EQ(run.session.Undo(), Outcome::Done);
        EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), before));
    }
    EXPECT_TRUE(prompter.Done());
}

TEST_F(ByteShiftSessionTest, AMovieWithoutFramesTakesBlankFramesAppended)
{
    const Bytes movie = testing::MovieOfDistinctBytes(0, true);
    const std::string path = dir.Write("movie.pxr", movie);
    const auto run = OpenRun(path);
    // In a movie without frames, frame 1 is the frame after the last, where inserting is allowed,
    // so both frames are appended.
    const ByteShiftMove move{ByteShiftKind::Insert, 1, 2, {true, false, false}};
    ASSERT_EQ(testing::MakeByteShift(run->session, move), Outcome::Done);
    EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), testing::ReferenceByteShifted(movie, move)));
    EXPECT_EQ(run->session.FrameCount(), 2);
    EXPECT_EQ(run->UndoWords(), "Insert 2 blank frames for player 1 at frame 1");
}

// Frame 21 holds two bytes of three, or a lone byte follows frame 20: the
// whole-frame shifts keep such a record last, but the ticked bytes have no
// place in it to move to or from.
TEST_F(ByteShiftSessionTest, AMovieWhoseLastRecordIsShortIsRefusedButItsWholeFramesStillMove)
{
    for (const int tail : {2, 1}) {
        SCOPED_TRACE(std::to_string(tail) + " bytes after frame 20");
        TempDir movieDir;
        Bytes movie = testing::MovieOfDistinctBytes(21, true);
        // Cuts the last frame's three bytes down to `tail`: of 63 frame bytes 62 stay for a tail
        // of 2, and 61 for a tail of 1.
        movie.resize(movie.size() - 3 + static_cast<std::size_t>(tail));
        const std::string path = movieDir.Write("movie.pxr", movie);
        testing::SessionRun run(movieDir.File("state"), prompter);
        run.session.Subscribe(notices);
        ASSERT_TRUE(run.Open(path));
        // The second case inserts after the last frame, where no later byte would have to move,
        // and is refused all the same. It asks for FrameCount() when called, so it follows the
        // movie of each pass.
        const std::function<Outcome(MovieSession&)> refused[] = {
            [](MovieSession& s) { return s.InsertFramesForBytes(3, 2, kPlayer2); },
            [](MovieSession& s) { return s.InsertFramesForBytes(s.FrameCount() + 1, 2, kPlayer2); },
            [](MovieSession& s) { return s.CloneFramesForBytes(3, 2, kPlayer2); },
            [](MovieSession& s) { return s.DeleteFramesForBytes(3, 2, kPlayer2); },
        };
        for (const auto& make : refused)
            ExpectRefused(run, path, Msg::kTickedBytesTitle, Msg::kShortLastRecordText, make);
        EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), movie));
        EXPECT_EQ(run.session.InsertFrames(3, 2), Outcome::Done);
        run.session.Unsubscribe(notices);
        // The listener outlives this run, so what it heard, the accepted insert included, is
        // dropped before the next pass checks its refusals.
        notices.heard.clear();
    }
    EXPECT_TRUE(prompter.Done());
}

TEST_F(ByteShiftSessionTest, FramesOutsideTheMovieAreRefusedWithTheirNumbers)
{
    const std::string path = dir.Write("movie.pxr", testing::MovieOfDistinctBytes(20, true));
    const auto run = OpenRun(path);
    // Each text gives the first and last frame asked for and the movie's count. Cloning 2 frames
    // from 20 asks for 20 to 21, and deleting 3 from 19 asks for 19 to 21. Inserting may also name
    // the frame after the last, 21, so 22 is the first one refused at that end.
    const struct {
        const char* name;
        std::function<Outcome(MovieSession&)> make;
        std::string text;
    } refusals[] = {
        {"inserting past the frame after the last",
         [](MovieSession& s) { return s.InsertFramesForBytes(22, 1, kPlayer1); },
         Msg::NotInMovieText(22, 22, 20)},
        {"inserting at frame 0", [](MovieSession& s) { return s.InsertFramesForBytes(0, 1, kPlayer1); },
         Msg::NotInMovieText(0, 0, 20)},
        {"cloning beyond the last frame",
         [](MovieSession& s) { return s.CloneFramesForBytes(20, 2, kPlayer1); },
         Msg::NotInMovieText(20, 21, 20)},
        {"deleting beyond the last frame",
         [](MovieSession& s) { return s.DeleteFramesForBytes(19, 3, kPlayer1); },
         Msg::NotInMovieText(19, 21, 20)},
        {"deleting from frame 0", [](MovieSession& s) { return s.DeleteFramesForBytes(0, 1, kPlayer1); },
         Msg::NotInMovieText(0, 0, 20)},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        ExpectRefused(*run, path, Msg::kInvalidFrameRangeTitle, refusal.text, refusal.make);
    }
}

TEST_F(ByteShiftSessionTest, AMovieAtTheFrameLimitTakesNoFrameMoreButItsTickedBytesStillMoveUp)
{
    // At three bytes a frame the movie is over 6 GB long, so the file is made sparse instead of
    // being written out.
    const std::string path = SparseMovie(kLimit);
    const auto run = OpenRun(path);
    ASSERT_EQ(run->session.FrameCount(), kLimit);
    // Inserting and cloning each make the movie longer, so even one frame is refused, whether at
    // the first frame or the last.
    for (const auto& make : {std::function<Outcome(MovieSession&)>(
                                 [](MovieSession& s) { return s.InsertFramesForBytes(1, 1, kPlayer3); }),
                             std::function<Outcome(MovieSession&)>(
                                 [](MovieSession& s) { return s.InsertFramesForBytes(kLimit, 1, kPlayer3); }),
                             std::function<Outcome(MovieSession&)>(
                                 [](MovieSession& s) { return s.CloneFramesForBytes(kLimit, 1, kPlayer3); })})
        ExpectRefused(*run, path, Msg::kInvalidFrameRangeTitle, Msg::kFrameLimitText, make);

    // The last frame's byte moves up into the one before; the length stays.
    ASSERT_EQ(run->session.DeleteFramesForBytes(kLimit - 1, 1, kPlayer3), Outcome::Done);
    // One notice in all: the three refusals before the delete gave none.
    ASSERT_EQ(notices.heard.size(), 1u);
    EXPECT_EQ(notices.heard.front().metrics,
              testing::ByteShiftMetrics({ByteShiftKind::Delete, kLimit - 1, 1, kPlayer3}, kLimit));
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // Frames are numbered from 1, so the offset of the frame after the last is the file's length.
    // The sum is made in 64 bits because kLimit is the largest int32 value and adding 1 to it
    // would overflow.
    EXPECT_EQ(after.st_size, MovieFile::FrameOffset(std::int64_t{kLimit} + 1));
    std::ifstream file(path, std::ios::binary);
    // The six bytes are the last two frames. A blank byte is 0xFF and not zero, so the 0xFF
    // expected at the end is the one the shift filled in, while the zero that was there moved to
    // the frame before.
    file.seekg(MovieFile::FrameOffset(kLimit - 1));
    char tail[6] = {};
    file.read(tail, 6);
    // The hole reads as zeros: byte 3 of the last frame is blank now.
    EXPECT_EQ(std::string(tail, 6), std::string("\0\0\0\0\0\xFF", 6));
    ASSERT_EQ(run->session.Undo(), Outcome::Done);
    EXPECT_TRUE(prompter.Done());
}

TEST_F(ByteShiftSessionTest, AMovieOneFrameBelowTheLimitTakesExactlyOneFrameMore)
{
    const std::string path = SparseMovie(kLimit - 1);
    const auto run = OpenRun(path);
    // Two more frames would make kLimit + 1, one too many, while the single frame inserted below
    // lands exactly on kLimit.
    ExpectRefused(*run, path, Msg::kInvalidFrameRangeTitle, Msg::kFrameLimitText,
                  [](MovieSession& s) { return s.InsertFramesForBytes(kLimit - 1, 2, kPlayer1); });
    ASSERT_EQ(run->session.InsertFramesForBytes(kLimit - 1, 1, kPlayer1), Outcome::Done);
    EXPECT_EQ(run->session.FrameCount(), kLimit);
    ASSERT_EQ(notices.heard.size(), 1u);
    // The metrics take the frame count from before the change, so kLimit - 1 and not the kLimit
    // just checked.
    EXPECT_EQ(notices.heard.front().metrics,
              testing::ByteShiftMetrics({ByteShiftKind::Insert, kLimit - 1, 1, kPlayer1}, kLimit - 1));
    EXPECT_EQ(run->UndoWords(), "Insert 1 blank frame for player 1 at frame 2147483646");
    ASSERT_EQ(run->session.Undo(), Outcome::Done);
    EXPECT_EQ(run->session.FrameCount(), kLimit - 1);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // With kLimit - 1 frames again, the frame after the last is kLimit itself, which still fits 32
    // bits, so no wider sum is needed.
    EXPECT_EQ(after.st_size, MovieFile::FrameOffset(kLimit));
    EXPECT_TRUE(prompter.Done());
}

}  // namespace
}  // namespace plix
