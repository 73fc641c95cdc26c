/*
 * Opens and closes movies through the window's button with a scripted file chooser and compares
 * what the window shows with its three states: no movie, movie open, and an opening that broke off
 * half way. Refusals and read failures that come before the window changes must leave the no-movie
 * state and free the channel. A failure at the format byte comes later, after part of the window
 * has been set up, and OpenHalfWay builds that situation for the tests that explore it. Faults are
 * armed by operation number, so these tests depend on the order in which an opening uses its
 * channel.
 */
#include "app/tests/MovieWindowTestFixture.h"
#include "fileio/FaultSeam.h"
#include "fileio/FileErrorCodes.h"
#include "historystore/HistoryStore.h"
#include "record/MovieFile.h"
#include "session/MovieMessages.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace plix {
namespace {

using testing::Bytes;
using testing::MovieOfFrames;
using testing::MovieOfLength;
namespace Msg = MovieMessages;

// Armed as the failure code and looked for again in the message that the user gets.
constexpr int kIoError = 57;

class MovieOpenTest : public testing::MovieWindowTest {
protected:
    // Returns void because it uses ASSERT_TRUE. A failure inside it ends only the helper, and the
    // calling test goes on.
    void OpenHalfWay(int operation);
};

TEST_F(MovieOpenTest, StartsWithoutAMovie)
{
    ExpectNoMovieState(false);
    EXPECT_TRUE(Controls().mnu3Player->isChecked());
    EXPECT_FALSE(Controls().mnu2Player->isChecked());
}

TEST_F(MovieOpenTest, OpeningAsksTheChooserForAPxrFileOnChannel1AndEntersTheMovieState)
{
    const std::string path = OpenMovie(MovieOfFrames(100, 0x27));

    // Stops the test before front() would be called on an empty list.
    ASSERT_EQ(picker.Requests().size(), 1u);
    const FileRequest& request = picker.Requests().front();
    EXPECT_EQ(request.channel, 1);
    EXPECT_EQ(request.caption, "Open PXR file");
    EXPECT_EQ(request.pattern, "*.pxr");
    EXPECT_EQ(request.openButtonCaption, "&Open");
    EXPECT_EQ(request.access, OpenAccess::ExclusiveReadWrite) << "a movie is changed in place";
    ExpectMovieOpenState(path, "Movie Length:  100 frames", true);
    // The range is left to the user; opening a movie suggests no start or duration.
    EXPECT_TRUE(Controls().txtStart->text().isEmpty());
    EXPECT_TRUE(Controls().txtDuration->text().isEmpty());
}

TEST_F(MovieOpenTest, FileLengthGivesTheFrameCountInTheLabel)
{
    struct Row {
        const char* name;
        std::size_t length;
        const char* label;
        bool threePlayer;
    };
    // The count is (length - 64) / 3 rounded to the nearest whole number: 63 bytes give -1/3, so
    // 0; 62 give -2/3, so -1; 64 + 21 + 2 give 23/3, so 8. The format byte is at offset 22, so a
    // file needs 23 bytes to have one, and a shorter file that still has the signature opens as
    // 2-player.
    const Row rows[] = {
        {"a header alone has 0 frames", 64, "Movie Length:  0 frames", true},
        {"63 bytes round to 0 frames, not -1", 63, "Movie Length:  0 frames", true},
        {"62 bytes are -1 frames", 62, "Movie Length: -1 frames", true},
        {"61 bytes show one blank and the sign", 61, "Movie Length: -1 frames", true},
        {"whole records count exactly", 64 + 3 * 7, "Movie Length:  7 frames", true},
        {"a single trailing byte is no frame", 64 + 3 * 7 + 1, "Movie Length:  7 frames", true},
        {"a record lacking only byte 3 counts", 64 + 3 * 7 + 2, "Movie Length:  8 frames", true},
        {"4 bytes hold no format byte: 2-player, -20 frames", 4, "Movie Length: -20 frames", false},
        {"22 bytes stop just short of the format byte", 22, "Movie Length: -14 frames", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = OpenMovie(MovieOfLength(row.length, 0x27));
        ExpectMovieOpenState(path, row.label, row.threePlayer);
        Click(Controls().cmdOpen);
        ExpectNoMovieState(true);
    }
}

TEST_F(MovieOpenTest, FormatByteBit5AloneChoosesTheFormat)
{
    struct Row {
        const char* name;
        std::uint8_t flag;
        bool threePlayer;
    };
    // 0xDF is 0xFF without 0x20. Together the rows show that the other seven bits have no
    // influence, whether set or clear.
    const Row rows[] = {
        {"bit 5 alone is 3-player", 0x20, true},
        {"every bit set is 3-player", 0xFF, true},
        {"no bit set is 2-player", 0x00, false},
        {"every bit but 5 is 2-player", 0xDF, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = OpenMovie(MovieOfFrames(3, row.flag));
        ExpectMovieOpenState(path, "Movie Length:  3 frames", row.threePlayer);
        Click(Controls().cmdOpen);
        ExpectNoMovieState(true);
    }
}

TEST_F(MovieOpenTest, A2PlayerMovieSwitchesTheLayoutAndCloseKeepsIt)
{
    // The window starts with the 3-player layout, so the change made by the opening can be seen.
    ASSERT_FALSE(Shows2PlayerLayout());
    const std::string path = OpenMovie(MovieOfFrames(5, 0x07));
    ExpectMovieOpenState(path, "Movie Length:  5 frames", false);

    Click(Controls().cmdOpen);
    ExpectNoMovieState(true);
    EXPECT_TRUE(Shows2PlayerLayout());
    EXPECT_FALSE(window.Editor().Is3Player());
    EXPECT_FALSE(Controls().chk3Player->isChecked());
    EXPECT_TRUE(Controls().mnu2Player->isChecked()) << "the marks stay on the closed movie's format";
    EXPECT_FALSE(Controls().mnu3Player->isChecked());

    // The box is the user's again, and the next movie sets format and marks anew.
    Click(Controls().chk3Player);
    // Back in 3-player by the user's click, so the second 2-player movie has to switch the layout
    // itself and cannot profit from what the first left behind.
    EXPECT_FALSE(Shows2PlayerLayout());
    const std::string next = OpenMovie(MovieOfFrames(5, 0x07), "next.pxr");
    ExpectMovieOpenState(next, "Movie Length:  5 frames", false);
}

TEST_F(MovieOpenTest, CloseEmptiesAndDisablesEverythingAndTheNextOpenTicksTheBytesAgain)
{
    const std::string path = OpenMovie(MovieOfFrames(100));
    EnterRange("10", "abc");  // an invalid duration: the ending frame is empty
    Retype(*Controls().txtDuration, "5");
    // Confirms that the boxes are filled, 10 + 5 - 1 = 14, before Close is expected to empty them.
    ASSERT_EQ(Controls().txtEnd->text(), QStringLiteral("14"));
    // Unticks byte 2, so the full selection after the next opening must have been set anew.
    Click(Controls().chkByte2);

    Click(Controls().cmdOpen);
    ExpectNoMovieState(true);

    OpenMovie(MovieOfFrames(100));
    ExpectMovieOpenState(path, "Movie Length:  100 frames", true);
}

TEST_F(MovieOpenTest, CancellingTheChooserChangesNothing)
{
    // The chooser's answer is scripted before the click that asks for it.
    picker.WillCancel();
    Click(Controls().cmdOpen);
    // Shows that the chooser was really asked, so the unchanged window is due to the cancelling
    // and not to a click without effect.
    EXPECT_EQ(picker.Requests().size(), 1u);
    ExpectNoMovieState(false);
    EXPECT_FALSE(Shows2PlayerLayout());
}

TEST_F(MovieOpenTest, FilesWithoutTheSignatureAreRefusedAndReleased)
{
    struct Row {
        const char* name;
        Bytes bytes;
    };
    // Each variant breaks the four-byte signature in one way: its case, its last letter, its
    // position or its length. The inserted blank moves an intact signature to offset 1, which must
    // not be accepted.
    Bytes lowerCase = MovieOfFrames(4);
    lowerCase[0] = 'p';
    Bytes shifted = MovieOfFrames(4);
    shifted.insert(shifted.begin(), ' ');
    Bytes otherLast = MovieOfFrames(4);
    otherLast[3] = 'X';
    const Row rows[] = {
        {"the signature in another case", lowerCase},
        {"the last signature letter differs", otherLast},
        {"a byte in front of the signature", shifted},
        {"shorter than the signature", {'P', 'l', 'i'}},
        {"an empty file", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        prompter.ExpectMessage("Invalid File", "File is not a valid PXR file");
        OpenMovie(row.bytes, "refused.pxr");
        EXPECT_TRUE(prompter.Done());
        // The state is that of start-up and not of a Close, because no movie has been open in this
        // window yet.
        ExpectNoMovieState(false);
    }
    // The refused file's channel is free, so an Open right after works.
    const std::string path = OpenMovie(MovieOfFrames(4));
    ExpectMovieOpenState(path, "Movie Length:  4 frames", true);
}

// A sparse file: only the header takes room on the disk.
std::string SparseMovie(const testing::TempDir& dir, std::int64_t frames)
{
    const std::string path = dir.Write("long.pxr", MovieOfFrames(0));
    // Growing the file this way fills it with zeros that need not be stored. The frame count is
    // 64-bit, so 3 * frames does not overflow: for 2147483647 frames the size is 6442451005 bytes.
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(64 + 3 * frames));
    return path;
}

TEST_F(MovieOpenTest, MoreFramesThanA32BitCountHoldsAreRefused)
{
    // The largest signed 32-bit number. One frame more is refused with the same message as a wrong
    // signature, and exactly this many must still open, so both sides of the limit are tested.
    constexpr std::int64_t kLimit = 2147483647;
    prompter.ExpectMessage("Invalid File", "File is not a valid PXR file");
    OpenMovieAt(SparseMovie(dir, kLimit + 1));
    ExpectNoMovieState(false);

    const std::string path = SparseMovie(dir, kLimit);
    OpenMovieAt(path);
    ExpectMovieOpenState(path, "Movie Length:  2147483647 frames", true);
}

TEST_F(MovieOpenTest, AFailedReadBeforeTheStateChangeLeavesNoMovie)
{
    struct Row {
        const char* name;
        int operation;
    };
    const Row rows[] = {
        {"the signature cannot be read", testing::kSignatureRead},
        {"the length cannot be measured", testing::kLengthAtOpen},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Armed before the opening, because the operation numbers count from the chooser's first
        // use of channel 1.
        window.Channels().Faults().Arm(row.operation, kIoError, FaultSeam::Mode::Transient,
                                       MovieFile::kChannel);
        prompter.ExpectMessage("File I/O Error", Msg::ReadFailureText(kIoError));
        OpenMovie(MovieOfFrames(10));
        // Shows that the fault was really reached. If the opening used its channel less often, the
        // armed number would never come up.
        EXPECT_TRUE(window.Channels().Faults().Fired());
        EXPECT_TRUE(prompter.Done());
        // Nothing was opened, so the next pass can start without a Close.
        ExpectNoMovieState(false);
    }
}

// Opens a 100-frame movie and closes it, so its length stays behind, then
// opens a 2-player file whose `operation` fails.
void MovieOpenTest::OpenHalfWay(int operation)
{
    OpenMovie(MovieOfFrames(100, 0x27), "first.pxr");
    Click(Controls().cmdOpen);
    // Taken after the Close, as the base from which HalfOpened works out what the broken-off
    // opening should show.
    const testing::WindowState closed = State();
    // A 2-player flag against a window left in 3-player: had the format been applied in spite of
    // the failure, the layout and the marks would give it away.
    const std::string path = dir.Write("failing.pxr", MovieOfFrames(3, 0x07));
    window.Channels().Faults().Arm(operation, kIoError, FaultSeam::Mode::Transient, MovieFile::kChannel);
    prompter.ExpectMessage("File I/O Error", Msg::ReadFailureText(kIoError));
    OpenMovieAt(path);
    ASSERT_TRUE(prompter.Done());

    // The steps up to the byte boxes are done, and none after them: the
    // channel stays closed, the format and the layout stay 3-player.
    testing::ExpectState(testing::HalfOpened(closed, path), State());
    const MainControls& c = Controls();
    EXPECT_TRUE(c.lblFrame[3]->text().isEmpty()) << "the closed movie's empty label stays";
    EXPECT_TRUE(c.chk3Player->isEnabled());
    EXPECT_TRUE(c.mnu3Player->isChecked());
    EXPECT_FALSE(c.mnu2Player->isChecked());
    EXPECT_TRUE(window.Editor().Is3Player());
    EXPECT_FALSE(Shows2PlayerLayout());
}

TEST_F(MovieOpenTest, AFailedFormatByteReadLeavesTheWindowHalfWay)
{
    OpenHalfWay(testing::kFormatByteRead);
}

TEST_F(MovieOpenTest, AHistoryThatCannotBeReadStillOpensTheMovieAndEachChangeAsks)
{
    // Kept to compare with the file after the declined insert.
    const Bytes movie = MovieOfFrames(20);
    const std::string path = dir.Write("movie.pxr", movie);
    // The first read of the movie's undo history fails.
    window.Channels().Faults().Arm(1, kIoError, FaultSeam::Mode::Transient, HistoryStore::kIndexChannel);
    OpenMovieAt(path);
    EXPECT_TRUE(window.Channels().Faults().Fired());
    ExpectMovieOpenState(path, "Movie Length:  20 frames", true);

    EnterRange("2", "3");
    // Without a readable history the change could not be undone, so the window asks before making
    // it. The false answers No, and the insert must then leave the file alone.
    prompter.ExpectQuestion("Warning", Msg::CannotKeepForUndoText(kIoError), false);
    Click(Controls().cmdInsert);
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(testing::TempDir::Read(path), movie);
    EXPECT_EQ(Controls().txtStart->text(), QStringLiteral("2")) << "nothing inserted, nothing moved";
}

TEST_F(MovieOpenTest, HalfWayAnInsertWithinTheOldLengthFailsInTheWriteLoop)
{
    OpenHalfWay(testing::kFormatByteRead);
    // Ends at 98 + 3 - 1 = 100, just inside the 100 frames of the movie closed before, although
    // the file that failed to open has only 3. The range check therefore lets it through, and the
    // write fails on the closed channel.
    EnterRange("98", "3");
    prompter.ExpectMessage("File I/O Error", Msg::WriteFailureText(FileErrorCodes::BadChannelNumber));
    Click(Controls().cmdInsert);
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(Controls().txtStart->text(), QStringLiteral("98"));

    // A range beyond the old length is refused against it.
    Retype(*Controls().txtDuration, "4");
    prompter.ExpectMessage("Invalid frame range",
                           "This movie is only  100 frames - input cannot be inserted beyond that frame");
    Click(Controls().cmdInsert);
    EXPECT_EQ(Controls().txtDuration->text(), QStringLiteral("3"));
}

TEST_F(MovieOpenTest, HalfWayTheButtonStillOpensAndAGoodFileCompletesTheState)
{
    OpenHalfWay(testing::kFormatByteRead);
    // The click must bring up the chooser again and not act as a Close. The good file is 2-player
    // as well, so this opening has to finish the switch of format and layout that the failed one
    // never reached.
    const std::string path = OpenMovie(MovieOfFrames(3, 0x07), "good.pxr");
    ExpectMovieOpenState(path, "Movie Length:  3 frames", false);
}

}  // namespace
}  // namespace plix
