/*
 * Drives the Frames window with key presses, clicks and drags, and judges the result by the grid's
 * spoken cell texts, the range boxes, the lines under the grid and the bytes on disk. A test
 * typically opens a generated movie, shows the window, acts, and compares the file with a copy it
 * changed by the same rule. Records of 3 bytes follow a 64-byte header, frames count from 1, and a
 * cleared bit means a held button. Expected messages are scripted on the prompter before the step
 * that raises them, and anything queued needs Settle before it is checked.
 */
#include "frames/tests/FramesWindowFixture.h"

#include "common/MessageTitles.h"
#include "fileio/FaultSeam.h"
#include "frames/GoToFrame.h"
#include "frames/frmGoToFrame.h"
#include "record/FormatSwitch.h"
#include "session/MovieMessages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <map>

namespace plix {
namespace {

using testing::Bytes;
using testing::MovieOfFrames;
using testing::MovieOfLength;

// Given to MovieOfFrames as its second argument, it makes a movie whose grid has two players of
// twelve buttons instead of three players of eight.
constexpr std::uint8_t k2PlayerFlag = 0x07;
// The error code armed in the fault seam; the same number goes into UnreadableText, so the message
// must carry the code of the read that failed.
constexpr int kIoError = 57;

class FramesGridTest : public testing::FramesWindowTest {
protected:
    // Player and button count from 1; Column turns them into a grid column, because column 0 holds
    // the frame numbers.
    std::string Text(std::int64_t frame, int player, int button)
    {
        return Grid().CellText(frame, Column(player, button));
    }
    // Builds the plain form of a cell's text. It has no ", last change" ending and no
    // "unreadable", so it fits cells that were read and not just written. `name` is the spoken
    // word, such as "Right", not the caption ">".
    std::string Expected(std::int64_t frame, int player, const char* name, bool held)
    {
        return "Frame " + std::to_string(frame) + ", player " + std::to_string(player) + ", " + name +
               (held ? " held" : " released");
    }
};

TEST_F(FramesGridTest, ThreePlayerFramesShowEachPlayersButtonsAndSayThemInWords)
{
    Bytes movie = MovieOfFrames(20);
    // Button n is bit n - 1 of its player's byte, and a cleared bit is a held button: 0xE7 clears
    // bits 3 and 4, so buttons 4 and 5 are held. 0x7F below clears bit 7, button 8.
    RecordByte(movie, 3, 0) = 0xE7;  // player 1: > and A
    RecordByte(movie, 3, 1) = 0xFF;
    RecordByte(movie, 3, 2) = 0x7F;  // player 3: S
    Open(movie);
    ShowFrames();
    EXPECT_EQ(Frames().windowTitle().toStdString(), "Frames - movie.pxr");
    ASSERT_EQ(Grid().Columns().size(), 24u);
    for (std::size_t i = 0; i < 24; ++i) {
        // Eight columns to a player: index 15 gives 15 / 8 + 1 = player 2 and 15 % 8 + 1 = button
        // 8.
        EXPECT_EQ(Grid().Columns()[i].Player, static_cast<int>(i / 8) + 1);
        EXPECT_EQ(Grid().Columns()[i].Button, static_cast<int>(i % 8) + 1);
    }
    EXPECT_EQ(Grid().FrameCount(), 20);
    EXPECT_EQ(Text(3, 1, 4), Expected(3, 1, "Right", true));
    EXPECT_EQ(Text(3, 1, 5), Expected(3, 1, "A", true));
    EXPECT_EQ(Text(3, 1, 1), Expected(3, 1, "Up", false));
    EXPECT_EQ(Text(3, 2, 5), Expected(3, 2, "A", false));
    EXPECT_EQ(Text(3, 3, 8), Expected(3, 3, "S", true));
    EXPECT_EQ(Text(3, 3, 7), Expected(3, 3, "C", false));

    // A screen reader hears the cell the keyboard is on.
    Grid().setFocus();
    // The focus starts at frame 1 on the first button column, so two Downs and four Rights end on
    // frame 3, button 5.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    for (int i = 0; i < 4; ++i) Key(Qt::Key_Right);
    EXPECT_EQ(FocusedCellText(), "Frame 3, player 1, A held");
    Key(Qt::Key_Up);
    // Frame 2 keeps the byte MovieOfFrames gave it, so the expected state is worked out from bit 4
    // of that byte instead of being written down.
    EXPECT_EQ(FocusedCellText(), Expected(2, 1, "A", (RecordByte(movie, 2, 0) & 0x10) == 0));
}

TEST_F(FramesGridTest, TwoPlayerFramesShowXYZAndModeFromTheSharedThirdByte)
{
    Bytes movie = MovieOfFrames(9, k2PlayerFlag);
    RecordByte(movie, 2, 0) = 0xFF;
    RecordByte(movie, 2, 1) = 0xEF;  // player 2: A
    // The third byte is split: its low four bits are buttons 9 to 12 of player 1, its high four
    // those of player 2. 0x7E clears bit 0 (player 1's button 9) and bit 7 (player 2's button 12),
    // so each player holds one button the other does not.
    RecordByte(movie, 2, 2) = 0x7E;  // player 1: X; player 2: M
    Open(movie);
    ShowFrames();
    ASSERT_EQ(Grid().Columns().size(), 24u);
    EXPECT_EQ(Grid().Columns().back().Player, 2);
    EXPECT_EQ(Grid().Columns().back().Button, 12);
    EXPECT_EQ(Text(2, 1, 9), Expected(2, 1, "X", true));
    EXPECT_EQ(Text(2, 1, 12), Expected(2, 1, "Mode", false));
    EXPECT_EQ(Text(2, 2, 9), Expected(2, 2, "X", false));
    EXPECT_EQ(Text(2, 2, 12), Expected(2, 2, "Mode", true));
    EXPECT_EQ(Text(2, 2, 5), Expected(2, 2, "A", true));
    EXPECT_EQ(Text(2, 1, 5), Expected(2, 1, "A", false));
}

TEST_F(FramesGridTest, TheShortLastRecordShowsItsBytesAndReadsTheMissingOneAsZero)
{
    // Five frames, the last one byte short.
    Bytes movie = MovieOfLength(64 + 3 * 5 - 1);
    // The file is 78 bytes long, so the last record has bytes 0 and 1 but no byte 2. RecordByte
    // with byte 2 would throw here, as it goes through at(). The short record still counts as a
    // frame.
    RecordByte(movie, 5, 0) = 0xFE;  // player 1: ^
    RecordByte(movie, 5, 1) = 0x7F;  // player 2: S
    Open(movie);
    ShowFrames();
    ASSERT_EQ(Grid().FrameCount(), 5);
    EXPECT_EQ(Text(5, 1, 1), Expected(5, 1, "Up", true));
    EXPECT_EQ(Text(5, 1, 2), Expected(5, 1, "Down", false));
    EXPECT_EQ(Text(5, 2, 8), Expected(5, 2, "S", true));
    EXPECT_EQ(Text(5, 3, 1), Expected(5, 3, "Up", true));
    // Releasing player 3's ^ there writes the missing byte: the rest stays held.
    ClickCell(5, Column(3, 1));
    const Bytes after = OnDisk();
    // The write adds the one missing byte and nothing more. Read as zero, it had every button
    // held; releasing button 1 sets bit 0 alone and gives 0x01.
    ASSERT_EQ(after.size(), movie.size() + 1);
    EXPECT_EQ(after.back(), 0x01);
    EXPECT_TRUE(std::equal(movie.begin(), movie.end(), after.begin()));
}

TEST_F(FramesGridTest, AMovieOfNoFramesShowsNoRowsAndHasNoFrameToGoTo)
{
    Open(MovieOfFrames(0));
    ShowFrames();
    EXPECT_EQ(Grid().FrameCount(), 0);
    // With no records there is nothing to fetch, so showing the empty grid must not read the file
    // for rows at all.
    EXPECT_EQ(Grid().Rows().BytesRead(), 0u);
    const Bytes before = OnDisk();
    // Neither a click where a cell of frame 1 would be nor Space on the grid may write: a record
    // added here would make a frame out of nothing.
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().CellRect(1, 3).center());
    Key(Qt::Key_Space);
    EXPECT_EQ(OnDisk(), before);
    prompter.ExpectMessage(FramesMessages::kGoToTitle, "The movie has no frames to go to.");
    QTest::keyClick(&Frames(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(Frames().GoToBox().isVisible());
}

class FramesRangeTest : public testing::FramesWindowTest {
protected:
    // Checks the three boxes together, since the end is worked out from the other two: start 3 and
    // duration 4 must give end 6.
    void ExpectBoxes(const std::string& start, const std::string& duration, const std::string& end)
    {
        EXPECT_EQ(Controls().txtStart->text().toStdString(), start);
        EXPECT_EQ(Controls().txtDuration->text().toStdString(), duration);
        EXPECT_EQ(Controls().txtEnd->text().toStdString(), end);
    }
    // The visible rows are a half-open span: with 900 on top and 20 rows, 919 is in sight and 920
    // is not.
    bool InSight(std::int64_t frame)
    {
        return frame >= Grid().FirstVisibleFrame() &&
               frame < Grid().FirstVisibleFrame() + Grid().VisibleRows();
    }
};

TEST_F(FramesRangeTest, TheBoxesRangeIsHighlightedAndKeptInSight)
{
    Open(MovieOfFrames(1000));
    ShowFrames();
    EnterRange("900", "20");
    // Both ends belong to the range, so the last frame is 900 + 20 - 1 = 919.
    EXPECT_EQ(Grid().RangeFirst(), 900);
    EXPECT_EQ(Grid().RangeLast(), 919);
    EXPECT_TRUE(InSight(900)) << Grid().FirstVisibleFrame();
    // Going back from 900 to 5 makes the grid scroll upwards too, not just down to a range below
    // the view.
    EnterRange("5", "3");
    EXPECT_EQ(Grid().RangeFirst(), 5);
    EXPECT_EQ(Grid().RangeLast(), 7);
    EXPECT_TRUE(InSight(5)) << Grid().FirstVisibleFrame();
    // An invalid start leaves no range.
    Retype(*Controls().txtStart, "0");
    // An empty range is told by its first frame lying after its last, so code that walks from
    // first to last does nothing.
    EXPECT_GT(Grid().RangeFirst(), Grid().RangeLast());
}

TEST_F(FramesRangeTest, RowsSelectedInTheGridSetTheBoxesThroughTheirRules)
{
    Open(MovieOfFrames(20));
    ShowFrames();
    // An invalid duration: the start rule makes it 1 first, then the
    // selection's duration follows and the end is worked out by the rules.
    Retype(*Controls().txtDuration, "x");
    Drag(3, 6, 0);
    ExpectBoxes("3", "4", "6");
    EXPECT_EQ(Grid().RangeFirst(), 3);
    EXPECT_EQ(Grid().RangeLast(), 6);

    // A plain click starts a new selection at frame 10. The Shift steps after it keep 10 as the
    // anchor and move the other end: 14 gives 5 frames, Down to 15 gives 6, two Ups to 13 give 4.
    ClickCell(10, 0);
    ExpectBoxes("10", "1", "10");
    ClickCell(14, 0, Qt::ShiftModifier);
    ExpectBoxes("10", "5", "14");
    Key(Qt::Key_Down, Qt::ShiftModifier);
    ExpectBoxes("10", "6", "15");
    Key(Qt::Key_Up, Qt::ShiftModifier);
    Key(Qt::Key_Up, Qt::ShiftModifier);
    ExpectBoxes("10", "4", "13");

    // The selection stops at the last frame.
    ClickCell(19, 0);
    // From 19 there is room for one step; the other two Downs find the last frame, 20, and must
    // not lengthen the selection.
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Down, Qt::ShiftModifier);
    ExpectBoxes("19", "2", "20");
    // Plain arrows move the focus only.
    Key(Qt::Key_Up);
    ExpectBoxes("19", "2", "20");
    // The Shift steps had left the focus on 20, so one plain Up puts it on 19 while the boxes keep
    // 19 and 2.
    EXPECT_EQ(Grid().FocusFrame(), 19);
}

TEST_F(FramesRangeTest, ARangePastTheEndIsShownAndEditedOnlyUpToTheLastFrame)
{
    Open(MovieOfFrames(20));
    ShowFrames();
    EnterRange("18", "5");
    EXPECT_EQ(Grid().RangeFirst(), 18);
    // The range itself is not cut to the movie: 18 + 5 - 1 = 22 stays, though the last frame is
    // 20. The cut is made when a caption click writes.
    EXPECT_EQ(Grid().RangeLast(), 22);
    EXPECT_EQ(
        Frames().Preview().text().toStdString(),
        "Insert: the range runs past the end of the movie; a click on a caption writes only frames 18 to "
        "20, those in the movie");
    // The copy is taken before the click, and the same change is then made in it by hand: B is
    // button 6, so & 0xDF clears bit 5 of the second byte, in frames 18 to 20 and no further.
    // Comparing whole files also catches a file that grew.
    Bytes expected = OnDisk();
    ClickHeader(Column(2, 6));
    for (int frame = 18; frame <= 20; ++frame) RecordByte(expected, frame, 1) &= 0xDF;
    EXPECT_EQ(OnDisk(), expected);
    EXPECT_EQ(Controls().mnuUndo->text().toStdString(), "&Undo Hold B of player 2 in frames 18 to 20");
    EXPECT_EQ(
        Written(),
        "Wrote frames 18 to 20 (Hold B of player 2 in frames 18 to 20): player 1 unchanged; player 2 B "
        "held, others unchanged; player 3 unchanged; frames 21 to 22 of the range were past the end of the "
        "movie");
    // Undo speaks of the step alone.
    Undo();
    EXPECT_EQ(Written(), "Wrote frames 18 to 20 (took back Hold B of player 2 in frames 18 to 20)");

    // Wholly inside the movie, the lines say nothing of its end.
    EnterRange("18", "3");
    // The word "caption" stands in the warning about the movie's end, so its absence shows that
    // the warning is gone.
    EXPECT_EQ(Frames().Preview().text().toStdString().find("caption"), std::string::npos);
    ClickHeader(Column(2, 6));
    EXPECT_EQ(Written().find("past the end"), std::string::npos);
}

// Starts each test with the same 30-frame movie open and shown, and keeps its bytes in `before`,
// from which the tests build what they expect and to which an undo must return.
class FramesEditTest : public testing::FramesWindowTest {
protected:
    void SetUp() override
    {
        FramesWindowTest::SetUp();
        // The other two bytes of each record stay as generated. 0x5A and 0xA5 are complements, so
        // each button of player 1 is in one state in the frames divisible by 3 and in the opposite
        // state in the rest.
        Bytes movie = MovieOfFrames(30);
        // Known bits in player 1's byte: frames 3..8 hold ^ in 3 and 6 only.
        for (int frame = 1; frame <= 30; ++frame) RecordByte(movie, frame, 0) = frame % 3 == 0 ? 0x5A : 0xA5;
        Open(movie);
        // Taken from the disk after opening, so that later comparisons are between two states of
        // the same file.
        before = OnDisk();
        ShowFrames();
    }
    Bytes before;
};

TEST_F(FramesEditTest, AClickTogglesOneBitAndIsOneUndoableStep)
{
    // Player 2's A is bit 4 of byte 2; the movie's bytes there vary.
    const bool heldBefore = (RecordByte(before, 4, 1) & 0x10) == 0;
    ClickCell(4, Column(2, 5));
    Bytes expected = before;
    // Flipping the bit holds or releases whichever state it had, so the expectation needs no case
    // for each. The comparison reads the disk: a click is written at once, without a save.
    RecordByte(expected, 4, 1) ^= 0x10;
    EXPECT_EQ(OnDisk(), expected);
    EXPECT_EQ(Controls().mnuUndo->text().toStdString(),
              std::string("&Undo ") + (heldBefore ? "Release" : "Hold") + " A of player 2 in frame 4");
    EXPECT_EQ(Grid().CellText(4, Column(2, 5)),
              std::string("Frame 4, player 2, A ") + (heldBefore ? "released" : "held") + ", last change");
    EXPECT_EQ(FocusedCellText(), Grid().CellText(4, Column(2, 5))) << "a screen reader is not told";
    Undo();
    EXPECT_EQ(OnDisk(), before);
    // An undo writes the frame too, so the cell stays marked as the last change, now with its old
    // state.
    EXPECT_EQ(Grid().CellText(4, Column(2, 5)),
              std::string("Frame 4, player 2, A ") + (heldBefore ? "held" : "released") + ", last change");
    Redo();
    EXPECT_EQ(OnDisk(), expected);
    // Space toggles the focused cell, which the click left on it.
    Grid().setFocus();
    Key(Qt::Key_Space);
    EXPECT_EQ(OnDisk(), before);
    // The first Space took the click's change back. Right then moves to button 6, bit 5, so the
    // expected byte is the original with 0x20 flipped, no longer with 0x10.
    Key(Qt::Key_Right);
    Key(Qt::Key_Space);
    RecordByte(expected, 4, 1) = RecordByte(before, 4, 1) ^ 0x20;
    EXPECT_EQ(OnDisk(), expected);
}

// Undo puts the range boxes back as they were before the change it takes back, redo as they were after
// it; a change that did not move them leaves them alone both ways.
TEST_F(FramesEditTest, UndoAndRedoPutTheRangeBackAsItWasOnTheirSideOfTheStep)
{
    EnterRange("1", "6");
    // Frame 6 lies inside the range 1 to 6 but is not its start, so a range wrongly moved to the
    // clicked frame would show in the box.
    ClickCell(6, Column(1, 5));
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undo of a click" : "redo of a click");
        undo ? Undo() : Redo();
        EXPECT_EQ(Controls().txtStart->text().toStdString(), "1") << "the click's frame took the range";
        EXPECT_EQ(Controls().txtDuration->text().toStdString(), "6");
    }

    // Insert moves the start on to the frame where it ended.
    EnterRange("10", "5");
    Click(Controls().cmdInsert);
    // Insert wrote 5 frames from 10, and the start moves to the last of them, 10 + 5 - 1 = 14.
    // This is the move that undo has to take back and redo has to make again.
    ASSERT_EQ(Controls().txtStart->text().toStdString(), "14");
    Undo();
    EXPECT_EQ(Controls().txtStart->text().toStdString(), "10");
    EXPECT_EQ(Controls().txtDuration->text().toStdString(), "5");
    Redo();
    EXPECT_EQ(Controls().txtStart->text().toStdString(), "14");
    EXPECT_EQ(Controls().txtDuration->text().toStdString(), "5");
}

TEST_F(FramesEditTest, ADragSetsItsRunToTheStateTheFirstClickGave)
{
    // ^ of player 1 (bit 0) is held (0) in frames divisible by 3: frame 3 is held.
    struct Case {
        const char* fault;
        int from, to;
    };
    // Both cases cover frames 3 to 8 and differ in the pressed one. Pressing 3, which holds ^,
    // releases the whole run; pressing 8, which does not, holds it. The other frames take the new
    // state of the pressed one and are not toggled one by one.
    for (const Case c : {Case{"downwards", 3, 8}, Case{"upwards_from_a_released_frame", 8, 3}}) {
        SCOPED_TRACE(c.fault);
        const bool firstHeld = c.from % 3 == 0;
        Drag(c.from, c.to, Column(1, 1));
        Bytes expected = before;
        for (int frame = 3; frame <= 8; ++frame) {
            std::uint8_t& byte = RecordByte(expected, frame, 0);
            // Setting bit 0 releases and clearing it holds, whatever the frame had before; XOR
            // here would describe a toggle of each frame.
            byte = firstHeld ? (byte | 0x01) : (byte & 0xFE);
        }
        EXPECT_EQ(OnDisk(), expected);
        Undo();
        EXPECT_EQ(OnDisk(), before) << "the drag was more than one step";
        Redo();
        EXPECT_EQ(OnDisk(), expected);
        // Puts the movie back for the next case, whose expectation is again built from `before`.
        Undo();
    }
}

TEST_F(FramesEditTest, AControlDragSetsEveryOtherFrameFromThePressedOne)
{
    // S of player 3: byte 3, bit 7.
    Drag(4, 9, Column(3, 8), Qt::ControlModifier);
    Bytes expected = before;
    const bool firstHeld = (RecordByte(before, 4, 2) & 0x80) == 0;
    // Counting by two from the pressed frame 4 reaches 4, 6 and 8. Frame 9, where the mouse is
    // released, is an odd step away and stays as it was, and so the undo text ends at 8.
    for (int frame : {4, 6, 8}) {
        std::uint8_t& byte = RecordByte(expected, frame, 2);
        byte = firstHeld ? (byte | 0x80) : (byte & 0x7F);
    }
    EXPECT_EQ(OnDisk(), expected);
    EXPECT_EQ(Controls().mnuUndo->text().toStdString(), std::string("&Undo ") +
                                                            (firstHeld ? "Release" : "Hold") +
                                                            " S of player 3 in every 2nd frame of 4 to 8");
    EXPECT_EQ(Grid().HotFirst(), 4);
    // The Edit menu's keys work in this window too.
    QTest::keyClick(&Grid(), Qt::Key_Z, Qt::ControlModifier);
    // The key went to the grid, not to the main window, so the undo shows that the Frames window
    // answers it itself.
    EXPECT_EQ(OnDisk(), before);
    QTest::keyClick(&Grid(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(OnDisk(), expected);
}

TEST_F(FramesEditTest, AHeaderClickHoldsTheButtonInTheSelectionOrReleasesItWhereAllHoldIt)
{
    // Frames 5 to 9 mix both states of the button. A caption click releases only where all frames
    // of the range hold it, so the first click must hold and the second, finding all held, must
    // release.
    EnterRange("5", "5");
    // > of player 1 is bit 3: held in 6 and 9 (0x5A), released in the others.
    ClickHeader(Column(1, 4));
    Bytes held = before;
    // Clearing bit 3 holds the button: 0x5A in frames 6 and 9 becomes 0x52, while 0xA5 has that
    // bit clear already and stays.
    for (int frame = 5; frame <= 9; ++frame) RecordByte(held, frame, 0) &= 0xF7;
    EXPECT_EQ(OnDisk(), held);
    EXPECT_EQ(Controls().mnuUndo->text().toStdString(), "&Undo Hold > of player 1 in frames 5 to 9");
    ClickHeader(Column(1, 4));
    Bytes released = before;
    // Built from `before`, not from `held`, which gives the same bits since both steps touch bit 3
    // alone: 0x5A stays and 0xA5 becomes 0xAD.
    for (int frame = 5; frame <= 9; ++frame) RecordByte(released, frame, 0) |= 0x08;
    EXPECT_EQ(OnDisk(), released);
    EXPECT_EQ(Controls().mnuUndo->text().toStdString(), "&Undo Release > of player 1 in frames 5 to 9");
    // Two clicks are two steps, so the first undo must stop at the held state.
    Undo();
    EXPECT_EQ(OnDisk(), held);
    Undo();
    EXPECT_EQ(OnDisk(), before);
}

TEST_F(FramesEditTest, ControlSpaceDoesWhatAClickOnTheFocusedColumnsCaptionDoes)
{
    EnterRange("5", "5");
    // The arrows below change the column and leave the focus in frame 1, outside the range 5 to 9.
    // So a key that toggled the focused cell is told apart from one that acts on the selection.
    Grid().setFocus();
    while (Grid().FocusColumn() < Column(1, 4)) Key(Qt::Key_Right);
    Key(Qt::Key_Space, Qt::ControlModifier);
    Bytes held = before;
    for (int frame = 5; frame <= 9; ++frame) RecordByte(held, frame, 0) &= 0xF7;
    EXPECT_EQ(OnDisk(), held) << "the focused cell in frame 1 changed, or not the selection";
    EXPECT_EQ(Controls().mnuUndo->text().toStdString(), "&Undo Hold > of player 1 in frames 5 to 9");
    Key(Qt::Key_Space, Qt::ControlModifier);
    Bytes released = before;
    for (int frame = 5; frame <= 9; ++frame) RecordByte(released, frame, 0) |= 0x08;
    EXPECT_EQ(OnDisk(), released);
}

TEST_F(FramesEditTest, WithoutASelectionAHeaderClickChangesNothing)
{
    ClickHeader(Column(1, 4));
    EXPECT_EQ(OnDisk(), before);
    // No step may be recorded either: an undo that takes back nothing would otherwise be on offer.
    EXPECT_FALSE(Controls().mnuUndo->isEnabled());
}

class FramesFollowTest : public testing::FramesWindowTest {};

TEST_F(FramesFollowTest, InsertAndUndoShowAtOnceWithTheirRowsMarked)
{
    Open(MovieOfFrames(100'000));
    ShowFrames();
    PatternCells cells{};
    // The cells count from 0, player first, so [0][3] and [0][4] are buttons 4 and 5 of player 1.
    cells[0][3] = cells[0][4] = true;  // player 1: > and A
    window.Editor().SetCells(cells);
    window.DrawPattern();
    EnterRange("10", "5");
    // Picks the first and third bytes. Player 2's byte is left out and so unchanged, while player
    // 3's is written from an empty pattern, which releases all its buttons.
    SelectBytes({true, false, true});
    EXPECT_EQ(Frames().Preview().text().toStdString(),
              "The pattern would write frames 10 to 14: player 1 > A; player 2 unchanged; player 3 released");

    // BytesRead is a running total, so the difference after the insert is what the redraw cost.
    // The limit is one block of records, 3 bytes each, however long the movie is.
    const std::uint64_t readBefore = Grid().Rows().BytesRead();
    Click(Controls().cmdInsert);
    // The rows the change wrote say so to a screen reader, and only they.
    EXPECT_EQ(Grid().CellText(12, Column(1, 4)), "Frame 12, player 1, Right held, last change");
    EXPECT_EQ(Grid().CellText(12, Column(1, 1)), "Frame 12, player 1, Up released, last change");
    EXPECT_EQ(Grid().CellText(12, Column(3, 8)), "Frame 12, player 3, S released, last change");
    // Column 0 has no button to name, so its text is the frame and the mark. Frame 14 is the last
    // one written and 15 the first one left alone, which pins the end of the marked rows.
    EXPECT_EQ(Grid().CellText(14, 0), "Frame 14, last change");
    EXPECT_EQ(Grid().CellText(15, 0), "Frame 15");
    EXPECT_EQ(Grid().CellText(9, Column(1, 4)).find("last change"), std::string::npos);
    EXPECT_EQ(Grid().HotFirst(), 10);
    EXPECT_EQ(Grid().HotLast(), 14);
    EXPECT_EQ(
        Written(),
        "Wrote frames 10 to 14 (Insert into frames 10 to 14): player 1 > A; player 2 unchanged; player 3 "
        "released");
    // The start moved on to the last frame written.
    EXPECT_EQ(Frames().Preview().text().toStdString(),
              "The pattern would write frames 14 to 18: player 1 > A; player 2 unchanged; player 3 released");
    // Only the visible block was read again.
    EXPECT_LE(Grid().Rows().BytesRead() - readBefore, 3u * FrameRowCache::kBlockFrames);

    Undo();
    EXPECT_EQ(Written(), "Wrote frames 10 to 14 (took back Insert into frames 10 to 14)");
    const Bytes original = MovieOfFrames(100'000);
    // Frame 12's record begins at 64 + 3 * (12 - 1), so this is its first byte; bit 0 clear means
    // held.
    const bool upHeld = (original.at(64 + 3 * 11) & 0x01) == 0;
    EXPECT_EQ(Grid().CellText(12, Column(1, 1)),
              std::string("Frame 12, player 1, Up ") + (upHeld ? "held" : "released") + ", last change");
}

TEST_F(FramesFollowTest, AFormatChangeRelabelsTheColumnsAndTheLastChangesLine)
{
    Bytes movie = MovieOfFrames(10);
    // The same byte is read under both formats. Bit 0 clear is Up of player 3 with three players
    // and X of player 1 with two; bit 4 set is then X of player 2, released.
    RecordByte(movie, 1, 2) = 0xFE;
    Open(movie);
    ShowFrames();
    EXPECT_EQ(Grid().CellText(1, Column(3, 1)), "Frame 1, player 3, Up held");
    // The insert is there to put a line that names player 3 under the grid, so that the format
    // change has something to replace.
    EnterRange("2", "2");
    Click(Controls().cmdInsert);
    ASSERT_NE(Frames().Written().text().indexOf(QStringLiteral("player 3")), -1);
    prompter.ExpectQuestion(MovieMessages::kWarningTitle, FormatWarningText(false), true);
    Trigger(Controls().mnu2Player);
    // Stops the test if the format did not change, since column 9 of a player exists only in the
    // two-player layout.
    ASSERT_FALSE(Grid().Is3Player());
    EXPECT_EQ(Grid().CellText(1, Column(1, 9)), "Frame 1, player 1, X held");
    EXPECT_EQ(Grid().CellText(1, Column(2, 9)), "Frame 1, player 2, X released");
    EXPECT_EQ(Written(), "2-Player format") << "a player the format has not";
    // The format change is a step of its own, so one undo brings the eight-button columns back.
    Undo();
    EXPECT_TRUE(Grid().Is3Player());
    EXPECT_EQ(Grid().CellText(1, Column(3, 1)), "Frame 1, player 3, Up held");
}

TEST_F(FramesFollowTest, CtrlFGoesToTheFramesWindowAndF6ComesBack)
{
    Open(MovieOfFrames(20));
    ShowFrames();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTest::keyClick(&Frames(), Qt::Key_F6);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << "F6 did not bring the main window back";
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Frames())) << "Ctrl+F did not raise the open Frames window";
    }
}

// Each of the Frames window's own commands answers its key there only:
// pressed in the main window, wherever its focus is, none of them runs. The
// Edit menu's Undo, Redo and History... are the main window's own.
TEST_F(FramesFollowTest, TheFramesWindowsKeysDoNothingInTheMainWindow)
{
    Open(MovieOfFrames(20));
    ShowFrames();
    // These three also sit in the Frames window's action list, but the main window answers their
    // keys by design, so they are left out of the count.
    const QList<QAction*> shared{Controls().mnuUndo, Controls().mnuRedo, Controls().mnuHistory};
    std::map<QAction*, int> commands;
    for (QAction* command : Frames().actions()) {
        if (shared.contains(command) || command->shortcut().isEmpty()) continue;
        commands[command] = 0;
        QObject::connect(command, &QAction::triggered, &window,
                         [&commands, command] { ++commands[command]; });
    }
    // Guards against an empty proof: with few or no commands gathered, the loops below would pass
    // without pressing anything.
    ASSERT_GE(commands.size(), 20u) << "the window's commands with keys";
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Once in a text box, which may take keys for itself, and once on a button, which leaves more
    // of them to the window's shortcuts.
    for (QWidget* focus :
         {static_cast<QWidget*>(Controls().txtStart), static_cast<QWidget*>(Controls().cmdInsert)}) {
        focus->setFocus(Qt::OtherFocusReason);
        // `count` must be a reference into the map, as it is here: the triggered slot raises the
        // map's entry while the key is handled, and a copy would still read 0.
        for (const auto& [command, count] : commands) {
            SCOPED_TRACE(command->objectName().toStdString() + " on " + focus->objectName().toStdString());
            QTest::keySequence(focus, command->shortcut());
            EXPECT_EQ(count, 0);
        }
    }
    EXPECT_FALSE(Controls().mnuUndo->isEnabled()) << "a key changed the movie";
}

TEST_F(FramesFollowTest, ItEmptiesWhenTheMovieClosesFollowsTheNextAndClosesWithTheMainWindow)
{
    EXPECT_EQ(Controls().mnuView->title().toStdString(), "&View");
    EXPECT_EQ(Controls().mnuFrames->text().toStdString(), "&Frames");
    EXPECT_EQ(Controls().mnuFrames->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_FALSE(Controls().mnuFrames->isEnabled());
    Open(MovieOfFrames(20), "first.pxr");
    ShowFrames();
    EXPECT_EQ(Frames().windowTitle().toStdString(), "Frames - first.pxr");
    // Closing the movie leaves the Frames window open but empty and disabled, so that the next
    // movie can fill it without View > Frames being chosen again.
    CloseMovie();
    EXPECT_EQ(Frames().windowTitle().toStdString(), "Frames");
    EXPECT_FALSE(Frames().isEnabled());
    EXPECT_EQ(Grid().FrameCount(), 0);
    EXPECT_FALSE(Controls().mnuFrames->isEnabled());

    // Another length and another format than the first movie's, so rows or columns left over from
    // it would show.
    Open(MovieOfFrames(7, k2PlayerFlag), "second.pxr");
    EXPECT_TRUE(Controls().mnuFrames->isEnabled());
    EXPECT_EQ(Frames().windowTitle().toStdString(), "Frames - second.pxr");
    EXPECT_TRUE(Frames().isEnabled());
    EXPECT_EQ(Grid().FrameCount(), 7);
    EXPECT_FALSE(Grid().Is3Player());

    window.close();
    EXPECT_FALSE(Frames().isVisible());
}

TEST_F(FramesFollowTest, ReadFailuresAreShownOnceAndTheRowsComeBackWhenTheFileReadsAgain)
{
    Open(MovieOfFrames(10'000));
    ShowFrames();
    // Persistent goes on failing until Disarm below; the movie is opened and shown first, so those
    // reads still succeed.
    window.Channels().Faults().Arm(1, kIoError, FaultSeam::Mode::Persistent, 1);
    prompter.ExpectMessage(MessageTitles::kFileIoError, FramesMessages::UnreadableText(kIoError));
    // Scroll values count from 0, so 4999 brings up frame 5000, far from the rows read when the
    // window was shown.
    Grid().verticalScrollBar()->setValue(4999);
    // The message is queued instead of being shown while the rows are read, so it appears only
    // when the event loop runs.
    Settle();
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(Grid().Rows().Get(5000).state, FrameRowCache::State::Unreadable);
    EXPECT_EQ(Grid().CellText(5000, Column(1, 1)), "Frame 5000, player 1, Up unreadable");
    // Still failing: no second message, and a click on an unreadable cell changes nothing.
    Grid().verticalScrollBar()->setValue(7999);
    Settle();
    // An unreadable cell has no known state to toggle, so the click must not lead to a write.
    ClickCell(8001, Column(1, 1));
    Settle();

    window.Channels().Faults().Disarm();
    Grid().verticalScrollBar()->setValue(5999);
    Settle();
    EXPECT_EQ(Grid().Rows().Get(6000).state, FrameRowCache::State::Readable);
    const Bytes movie = MovieOfFrames(10'000);
    // Offset 3 * 5999 is frame 6000. Its text has no "last change", because nothing was written,
    // and no "unreadable", because the fault is gone.
    const bool held = (movie.at(64 + 3 * 5999) & 0x01) == 0;
    EXPECT_EQ(Grid().CellText(6000, Column(1, 1)),
              std::string("Frame 6000, player 1, Up ") + (held ? "held" : "released"));
    // And a second failure, after the recovery, is shown again.
    window.Channels().Faults().Arm(1, kIoError, FaultSeam::Mode::Transient, 1);
    prompter.ExpectMessage(MessageTitles::kFileIoError, FramesMessages::UnreadableText(kIoError));
    Grid().verticalScrollBar()->setValue(8999);
    Settle();
}

// Rows another program rewrote are read again when the window comes back to the front, and the
// line under the grid says the movie changed.
TEST_F(FramesFollowTest, ActivatingTheWindowShowsAMovieChangedElsewhere)
{
    Bytes movie = MovieOfFrames(50);
    // Sets all bits of the byte, so Up is surely released before the other program's write and the
    // later "held" can come from nowhere else.
    RecordByte(movie, 5, 0) = 0xFF;
    Open(movie);
    ShowFrames();
    ASSERT_EQ(Grid().CellText(5, Column(1, 1)), "Frame 5, player 1, Up released");
    {
        // Opening for both reading and writing keeps the file's contents; output alone would empty
        // it. The braces close the stream, which puts the byte on disk before the window looks.
        std::fstream file(m_path, std::ios::binary | std::ios::in | std::ios::out);
        // Frame 5 starts at 64 + 3 * (5 - 1) = 76. The byte put there, 0xFE, clears bit 0 and so
        // holds Up.
        file.seekp(64 + 3 * 4);
        file.put(static_cast<char>(0xFE));
    }
    // The Frames window has to lose the front before it can come back to it; activating a window
    // that is active already is no change.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Frames().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frames()));
    Settle();
    EXPECT_EQ(Grid().CellText(5, Column(1, 1)), "Frame 5, player 1, Up held");
    EXPECT_EQ(Written(), MovieMessages::kMovieChangedText);
}

TEST_F(FramesFollowTest, AFileCutShortByAnotherProgramShowsItsMissingFramesAsUnreadable)
{
    const Bytes movie = MovieOfFrames(3000);
    Open(movie);
    ShowFrames();
    // Another program keeps the first 1,000 frames only.
    std::filesystem::resize_file(m_path, 64 + 3 * 1000);
    prompter.ExpectMessage(MessageTitles::kFileIoError, FramesMessages::kCutShortText);
    // Brings up the rows around the cut: frame 1000 ends exactly at the new end of the file and
    // must still read, while 1001 is wholly gone.
    Grid().verticalScrollBar()->setValue(989);
    Settle();
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(Grid().Rows().Get(1000).state, FrameRowCache::State::Readable);
    EXPECT_EQ(Grid().Rows().Get(1001).state, FrameRowCache::State::Unreadable);
    Grid().verticalScrollBar()->setValue(1999);
    Settle();
    // More missing frames, but the failure was already told, so no second message is scripted for
    // this scroll.
    EXPECT_EQ(Grid().Rows().Get(2000).state, FrameRowCache::State::Unreadable);

    // Written back whole, the frames read again.
    dir.Write("movie.pxr", movie);
    Grid().verticalScrollBar()->setValue(1499);
    Settle();
    EXPECT_EQ(Grid().Rows().Get(1500).state, FrameRowCache::State::Readable);
}

class FramesGoToTest : public testing::FramesWindowTest {
protected:
    // Opens the box, types `text` over what is in it and presses Return. A refused number leaves
    // the box open for the caller to check and close. The method returns void because ASSERT_TRUE
    // needs it, and a failed assertion leaves this helper only, not the test that called it.
    void AskAndType(const std::string& text)
    {
        QTest::keyClick(&Frames(), Qt::Key_G, Qt::ControlModifier);
        ASSERT_TRUE(Frames().GoToBox().isVisible());
        // Offscreen, no window manager activates the new box.
        QApplication::setActiveWindow(&Frames().GoToBox());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Frames().GoToBox()));
        QLineEdit& field = Frames().GoToBox().FrameField();
        EXPECT_TRUE(field.hasFocus());
        // The box starts with the focused frame: what is typed takes its place.
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&field, Qt::Key_Delete);
        QTest::keyClicks(&field, QString::fromStdString(text));
        QTest::keyClick(&field, Qt::Key_Return);
        if (!Frames().GoToBox().isVisible()) {
            // What the window manager does when the box goes.
            QApplication::setActiveWindow(&Frames());
            EXPECT_TRUE(QTest::qWaitForWindowActive(&Frames()));
        }
    }
};

TEST_F(FramesGoToTest, MovesFocusAndSelectionToTheFrameSoShiftArrowsExtendFromThere)
{
    Open(MovieOfFrames(1000));
    ShowFrames();
    AskAndType("500");
    EXPECT_FALSE(Frames().GoToBox().isVisible());
    EXPECT_EQ(Grid().FocusFrame(), 500);
    EXPECT_TRUE(Grid().hasFocus());
    EXPECT_GE(500, Grid().FirstVisibleFrame());
    EXPECT_LT(500, Grid().FirstVisibleFrame() + Grid().VisibleRows());
    EXPECT_EQ(Controls().txtStart->text().toStdString(), "500");
    EXPECT_EQ(Controls().txtDuration->text().toStdString(), "1");
    // The selection starts at 500 as well as the focus, so Shift+Down makes it 500 to 501. Had
    // only the focus moved, the arrow would extend from an older anchor.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Controls().txtDuration->text().toStdString(), "2");
    EXPECT_EQ(Controls().txtEnd->text().toStdString(), "501");
}

TEST_F(FramesGoToTest, TheBoxStartsWithTheFocusedFrameSelectedSoTypingReplacesIt)
{
    Open(MovieOfFrames(1000));
    ShowFrames();
    // Moves the focus off frame 1 first, so the number in the reopened box must come from the
    // focus and not from a fixed start.
    AskAndType("321");
    QTest::keyClick(&Frames(), Qt::Key_G, Qt::ControlModifier);
    QLineEdit& field = Frames().GoToBox().FrameField();
    EXPECT_EQ(field.text().toStdString(), "321");
    EXPECT_EQ(field.selectedText(), field.text()) << "typing would add to the number";
    QTest::keyClick(&field, Qt::Key_Escape);
}

TEST_F(FramesGoToTest, InvalidOrOutOfRangeInputIsExplainedAndMovesNothing)
{
    Open(MovieOfFrames(1000));
    ShowFrames();
    // A start of 7 differs from the focused frame 1, so a refused number that moved either of them
    // would be noticed.
    EnterRange("7", "2");
    // Text that is no number, one past the last frame, one before the first, and nothing typed.
    for (const char* typed : {"abc", "1001", "0", ""}) {
        SCOPED_TRACE(typed);
        // The wording is asked of the checker itself. std::get throws if the checker accepts the
        // text, so a case that became valid fails here.
        prompter.ExpectMessage(FramesMessages::kGoToTitle,
                               std::get<GoToRefusal>(CheckGoToFrame(typed, 1000)).text);
        AskAndType(typed);
        EXPECT_TRUE(prompter.Done());
        EXPECT_TRUE(Frames().GoToBox().isVisible()) << "the box closed on a refused number";
        EXPECT_EQ(Grid().FocusFrame(), 1);
        EXPECT_EQ(Controls().txtStart->text().toStdString(), "7");
        // Each round needs the box closed, as AskAndType opens it anew.
        QTest::keyClick(&Frames().GoToBox().FrameField(), Qt::Key_Escape);
        EXPECT_FALSE(Frames().GoToBox().isVisible());
    }
}

TEST_F(FramesGoToTest, TheLongestMovieGoesToItsLastFrameAndEditsIt)
{
    // 2,147,483,647 frames, every one with all buttons held.
    constexpr std::int64_t kFrames = 2147483647;
    // The file is 64 + 3 * 2147483647 = 6,442,451,005 bytes long, past what 32-bit offsets can
    // reach, so it is written sparse.
    const std::string path = WriteSparseMovie("long.pxr", kFrames);
    OpenMovieAt(path);
    ShowFrames();
    ASSERT_EQ(Grid().FrameCount(), kFrames);
    AskAndType("2147483647");
    EXPECT_EQ(Grid().FocusFrame(), kFrames);
    EXPECT_EQ(FocusedCellText(), "Frame 2147483647, player 1, Up held");
    ClickCell(kFrames, Column(2, 2));
    // Reads one byte at a time because loading this file whole would take gigabytes. It opens the
    // file afresh on each call, so it sees what the last click or undo wrote.
    auto byteAt = [&](std::int64_t offset) {
        std::ifstream file(path, std::ios::binary);
        file.seekg(offset);
        return file.get();
    };
    // kFrames is 64 bits wide, and so is the product; in 32 bits it would overflow.
    const std::int64_t last = 64 + 3 * (kFrames - 1);
    // Button 2 of player 2 is bit 1 of the second byte. It was held, so the click releases it and
    // sets the bit: 0x00 becomes 0x02.
    EXPECT_EQ(byteAt(last + 1), 0x02);
    EXPECT_EQ(byteAt(last), 0x00);
    // The row cache is bounded by blocks, not by the movie's length, even after a jump from the
    // first frame to the last.
    EXPECT_LE(Grid().Rows().BlocksHeld(), FrameRowCache::kMaxBlocks);
    Undo();
    EXPECT_EQ(byteAt(last + 1), 0x00);
}

class FramesSettingsTest : public testing::FramesWindowTest {};

TEST_F(FramesSettingsTest, SizeAndPlaceAreKeptInTheTestsOwnSettings)
{
    const std::string path = Open(MovieOfFrames(10));
    ShowFrames();
    Frames().setGeometry(120, 140, 640, 420);
    // The place must be in the settings once the window is closed, with the main window still
    // open.
    Frames().close();
    const QSettings settings(QString::fromLatin1(frmFrames::kSettingsOrganization),
                             QString::fromLatin1(frmFrames::kSettingsApplication));
    // Shows that the fixture's own folder is really in use; otherwise the test would write into
    // the settings of whoever runs it.
    EXPECT_TRUE(settings.fileName().startsWith(QString::fromStdString(settingsDir.Path())))
        << settings.fileName().toStdString();
    EXPECT_TRUE(settings.contains(QString::fromLatin1(frmFrames::kGeometryKey)));

    // Another run: a new main window opens its Frames window where this one was.
    CloseMovie();
    window.close();
    // A second main window with its own Frames window. The first one's objects still exist,
    // closed, so its position can be compared at the end.
    testing::WindowDriver<> next;
    next.OpenMovieAt(path);
    next.Trigger(next.Controls().mnuFrames);
    // Fatal, because the checks below go through this pointer.
    ASSERT_NE(next.window.View().Frames(), nullptr);
    EXPECT_EQ(next.window.View().Frames()->size(), QSize(640, 420));
    EXPECT_EQ(next.window.View().Frames()->pos(), Frames().pos());
}

}  // namespace
}  // namespace plix
