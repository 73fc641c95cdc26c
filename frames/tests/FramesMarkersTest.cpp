// Markers through the real Frames window: the Markers menu and its keys,
// the note box and the Markers list, the frame-number column's mark, tooltip
// and accessible text, Find by a note, and a markers file that cannot be read.
#include "frames/tests/FramesWindowFixture.h"

#include "frames/FrameFindCommands.h"
#include "frames/FrameMarkerCommands.h"
#include "frames/MarkerWords.h"
#include "frames/frmFind.h"
#include "frames/frmMarkerNote.h"
#include "frames/frmMarkers.h"
#include "markers/MarkerMessages.h"
#include "session/MovieSession.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

namespace plix {
namespace {

using testing::MovieOfFrames;
using testing::Way;

// Drives the marker commands by key, menu, box and mouse, then compares what each leaves behind:
// the text of the markers file, the main window's undo caption, and the text and focus of the
// grid. OpenWith comes first in nearly every test, because the markers file has to exist before
// the movie is opened. A command that opens a box is followed by an answer to it and then
// BackToFrames, so that the next key reaches the Frames window again.
class FramesMarkersTest : public testing::FramesWindowTest {
protected:
    // Opens a movie of 30 frames with `markers` beside it, and the Frames window.
    void OpenWith(const std::string& markers)
    {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the movie opens. An empty string writes no file, which is a different start from
        // an empty file.
        if (!markers.empty()) std::ofstream(dir.File("movie.pxr.markers"), std::ios::binary) << markers;
        Open(MovieOfFrames(30));
        ShowFrames();
    }
    std::string MarkersOnDisk() const { return testing::TempDir::TextOf(m_path + ".markers"); }
    QAction& Command(const char* name) { return CommandNamed(Frames().Markers().Actions(), name); }
    // Read from the main window's menu, access key included, so expected captions start with
    // "&Undo".
    std::string UndoCaption() { return Controls().mnuUndo->text().toStdString(); }
    // The box that just closed leaves the window to be made active again, as a window manager would.
    void BackToFrames()
    {
        Settle();
        QApplication::setActiveWindow(&Frames());
        // Activation arrives as an event; without the wait the next shortcut could be sent while
        // the window is still inactive.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frames()));
    }
    // Replaces the whole note, confirms with Enter and returns to the Frames window, so a caller
    // can go straight on to the grid and the file.
    void AnswerNote(const QString& text)
    {
        frmMarkerNote& box = Frames().Markers().NoteBox();
        // A failed ASSERT returns from this helper only; the calling test carries on to its own
        // checks.
        ASSERT_TRUE(box.isVisible()) << "no note box";
        QApplication::setActiveWindow(&box);
        // Set directly rather than typed: a typed Tab would move the focus instead of entering the
        // note.
        box.NoteField().setText(text);
        QTest::keyClick(&box.NoteField(), Qt::Key_Return);
        EXPECT_FALSE(box.isVisible());
        BackToFrames();
    }
};

TEST_F(FramesMarkersTest, TheMarkersMenuFollowsSearchWithItsKeys)
{
    OpenWith("");
    const QList<QAction*> menus = Frames().findChild<QMenuBar*>(QStringLiteral("mnuFrames"))->actions();
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[2]->text().toStdString(), "&Markers");
    const struct {
        const char* text;
        QKeySequence key;
    } expected[] = {
        {"Set or Remove &Marker", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"&Edit Note...", QKeySequence(Qt::Key_F2)},
        {"&Next Marker", QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        {"&Previous Marker", QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        {"Markers &List...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
    };
    // The comparison's commands follow, after a separator.
    const QList<QAction*> items = menus[2]->menu()->actions();
    // Checked before indexing: five commands are expected, so the separator is read at index 5 and
    // the menu needs at least six items.
    ASSERT_GT(items.size(), static_cast<qsizetype>(std::size(expected)));
    EXPECT_TRUE(items[static_cast<qsizetype>(std::size(expected))]->isSeparator());
    // Text and shortcut are compared by position, so a reordered menu fails as well as a renamed
    // item.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(items[static_cast<qsizetype>(i)]->text().toStdString(), expected[i].text);
        EXPECT_EQ(items[static_cast<qsizetype>(i)]->shortcut(), expected[i].key);
    }
}

// Each TEST_P on this class runs once per Way, with Give carrying out the command by its key or
// its menu item, so both routes must give the same result.
class FramesMarkerWayTest : public FramesMarkersTest, public ::testing::WithParamInterface<Way> {};

TEST_P(FramesMarkerWayTest, SetOrRemoveMarkerAtTheFocusedFrameIsOneStepEach)
{
    OpenWith("");
    // Measured while the movie has no marker, as the width to which the column must return.
    const int narrow = Grid().CellRect(1, 0).width();
    ClickCell(7, 3);
    const QKeySequence key(Qt::CTRL | Qt::Key_M);
    Give(Command("mnuSetMarker"), GetParam(), key);
    // A line is the frame, a tab and the note; a marker without a note keeps its tab.
    EXPECT_EQ(MarkersOnDisk(), "7\t\n");
    EXPECT_EQ(UndoCaption(), "&Undo Set marker at frame 7");
    EXPECT_EQ(Grid().CellText(7, 0), "Frame 7, marker");
    EXPECT_EQ(Grid().CellText(8, 0), "Frame 8");
    // Row 1 has no marker itself: the width belongs to the whole column, so one marker at frame 7
    // widens it.
    EXPECT_GT(Grid().CellRect(1, 0).width(), narrow) << "no room for the mark and the note";
    // The same command on a frame that has a marker takes it away, as an undo step of its own.
    Give(Command("mnuSetMarker"), GetParam(), key);
    EXPECT_EQ(MarkersOnDisk(), "");
    EXPECT_EQ(UndoCaption(), "&Undo Remove marker at frame 7");
    EXPECT_EQ(Grid().CellRect(1, 0).width(), narrow);
    // Takes back the removal alone. The marker returns in the grid and in the file, and the
    // earlier step that set it still stands.
    Undo();
    EXPECT_EQ(Grid().CellText(7, 0), "Frame 7, marker");
    EXPECT_EQ(MarkersOnDisk(), "7\t\n");
}

TEST_P(FramesMarkerWayTest, EditNoteGivesTheFocusedFrameItsNote)
{
    OpenWith("7\told\n");
    ClickCell(7, 2);
    Give(Command("mnuEditNote"), GetParam(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(Frames().Markers().NoteBox().NoteField().text().toStdString(), "old");
    AnswerNote(QStringLiteral("boss\tfight"));
    // The tab in the answer became a space, since a tab separates the frame from its note in the
    // file.
    EXPECT_EQ(MarkersOnDisk(), "7\tboss fight\n");
    // The caption depends on what was there before: frame 7 had a marker, so this is an edit,
    // while frame 12 below had none and the same command is named as setting one.
    EXPECT_EQ(UndoCaption(), "&Undo Edit note at frame 7");
    EXPECT_EQ(Grid().CellText(7, 0), "Frame 7, marker: boss fight");
    // A frame without a marker gets one with the note.
    ClickCell(12, 2);
    Give(Command("mnuEditNote"), GetParam(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(Frames().Markers().NoteBox().NoteField().text().toStdString(), "");
    AnswerNote(QStringLiteral("save"));
    EXPECT_EQ(MarkersOnDisk(), "7\tboss fight\n12\tsave\n");
    EXPECT_EQ(UndoCaption(), "&Undo Set marker at frame 12");
}

TEST_P(FramesMarkerWayTest, NextAndPreviousMarkerMoveTheFocusAndTheSelectionAndGoOnFromTheOtherEnd)
{
    // The marker past the movie's 30 frames is passed over both ways.
    OpenWith("5\ta\n20\tb\n25\tc\n40\tgone\n");
    ClickCell(1, 1);
    const QKeySequence next(Qt::CTRL | Qt::Key_PageDown);
    const QKeySequence previous(Qt::CTRL | Qt::Key_PageUp);
    // From frame 1 the stops are 5, 20 and 25. Each also becomes the selection, with the marker's
    // frame as its start and a length of 1.
    for (int frame : {5, 20, 25}) {
        Give(Command("mnuNextMarker"), GetParam(), next);
        EXPECT_EQ(Grid().FocusFrame(), frame);
        EXPECT_EQ(Controls().txtStart->text().toStdString(), std::to_string(frame));
        EXPECT_EQ(Controls().txtDuration->text().toStdString(), "1");
    }
    EXPECT_EQ(Written(), "Frame 25, marker: c.");
    // After 25 only 40 is left, beyond the last frame 30, so the search goes on from the start and
    // stops at 5.
    Give(Command("mnuNextMarker"), GetParam(), next);
    EXPECT_EQ(Grid().FocusFrame(), 5);
    EXPECT_EQ(Written(), "Frame 5, marker: a. Passed the end of the movie and went on from frame 1.");
    // Nothing lies before 5, so the search goes on from frame 30 backwards and stops at 25, not at
    // 40.
    Give(Command("mnuPreviousMarker"), GetParam(), previous);
    EXPECT_EQ(Grid().FocusFrame(), 25);
    EXPECT_EQ(Written(),
              "Frame 25, marker: c. Passed the start of the movie and went on from its last frame.");
    Give(Command("mnuPreviousMarker"), GetParam(), previous);
    EXPECT_EQ(Grid().FocusFrame(), 20);
    // An ordinary move drops the sentence about passing an end, so it must not linger from the
    // move before.
    EXPECT_EQ(Written(), "Frame 20, marker: b.");
}

TEST_F(FramesMarkersTest, NextMarkerWithTheOnlyMarkerPastTheEndSaysThereIsNone)
{
    OpenWith("40\tgone\n");
    ClickCell(7, 1);
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Grid().FocusFrame(), 7);
    // Neither direction may stop at 40 or move the focus; the line under the grid is the only
    // answer.
    EXPECT_EQ(Written(), MarkerWords::kNoMarkerText);
    Key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(Grid().FocusFrame(), 7);
    EXPECT_EQ(Written(), MarkerWords::kNoMarkerText);
}

TEST_P(FramesMarkerWayTest, TheMarkersListGoesToTheOneChosen)
{
    const std::string longNote(200, 'n');
    OpenWith("5\ta\n20\t" + longNote + "\n25\tc\n40\tpast the end\n");
    ClickCell(10, 1);
    Give(Command("mnuMarkerList"), GetParam(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    frmMarkers& box = Frames().Markers().ListBox();
    ASSERT_TRUE(box.isVisible());
    QTreeWidget& list = box.List();
    // The marker at 40 has its row too: the list holds what is in the file, even where Next and
    // Previous pass it over.
    ASSERT_EQ(list.topLevelItemCount(), 4);
    // The frame and the whole note, each in its own column.
    EXPECT_EQ(list.topLevelItem(0)->text(0).toStdString(), "5");
    EXPECT_EQ(list.topLevelItem(0)->text(1).toStdString(), "a");
    EXPECT_EQ(list.topLevelItem(1)->text(0).toStdString(), "20");
    EXPECT_EQ(list.topLevelItem(1)->text(1).toStdString(), longNote);
    EXPECT_EQ(list.topLevelItem(1)->toolTip(1).toStdString(), longNote);
    // The focus is at frame 10, so row 0 (frame 5) is behind it and row 1 (frame 20) is chosen.
    EXPECT_EQ(list.currentItem(), list.topLevelItem(1))
        << "the first marker after the focused frame is chosen";
    QApplication::setActiveWindow(&box);
    // One step down from frame 20 is frame 25, so the result proves that Enter takes the current
    // row and not the one first chosen.
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
    BackToFrames();
    EXPECT_EQ(Grid().FocusFrame(), 25);
    EXPECT_EQ(Controls().txtStart->text().toStdString(), "25");
}

// The generator names each run after its way; googletest needs these names unique and free of
// punctuation.
INSTANTIATE_TEST_SUITE_P(Ways, FramesMarkerWayTest, ::testing::Values(Way::Key, Way::EditMenu),
                         [](const auto& info) { return testing::WayName(info.param); });

TEST_F(FramesMarkersTest, TheMarkersListEditsANoteAndRemovesAMarkerEachInOneStep)
{
    OpenWith("5\ta\n20\tboss\n25\tc\n");
    ClickCell(10, 0);
    QTest::keyClick(&Grid(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    frmMarkers& box = Frames().Markers().ListBox();
    ASSERT_TRUE(box.isVisible());
    QApplication::setActiveWindow(&box);
    QTreeWidget& list = box.List();
    ASSERT_EQ(list.currentItem(), list.topLevelItem(1));

    // F2 edits the chosen marker's note in the list; Enter there ends the edit, not the box.
    QTest::keyClick(&list, Qt::Key_F2);
    // The editor is reached through the keyboard focus. The cast gives null if anything but a line
    // edit has it, hence the check before use.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "F2 opened no editor";
    EXPECT_EQ(editor->text().toStdString(), "boss");
    editor->setText(QStringLiteral("boss fight"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's own item delegate commits an edit on Enter through a queued call, so the file and the
    // list are looked at only after events have run.
    Settle();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(MarkersOnDisk(), "5\ta\n20\tboss fight\n25\tc\n");
    EXPECT_EQ(UndoCaption(), "&Undo Edit note at frame 20");
    EXPECT_EQ(list.topLevelItem(1)->text(1).toStdString(), "boss fight");
    EXPECT_EQ(list.currentItem(), list.topLevelItem(1));

    // Delete removes it; the list shows the markers left, the next one chosen.
    list.setFocus();
    // Row 1 (frame 20) goes and frame 25 moves up into its place as the current row.
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(MarkersOnDisk(), "5\ta\n25\tc\n");
    EXPECT_EQ(UndoCaption(), "&Undo Remove marker at frame 20");
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.currentItem()->text(0).toStdString(), "25");
    EXPECT_EQ(Grid().CellText(20, 0), "Frame 20");

    // Escape only closes the list. The edit and the removal were written as they were made, so
    // closing does not take them back.
    QTest::keyClick(&list, Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(Grid().FocusFrame(), 10) << "Cancel goes nowhere";
    BackToFrames();
    // The first undo brings back the marker with its edited note, the second the old note, so the
    // two changes were separate steps.
    Undo();
    EXPECT_EQ(MarkersOnDisk(), "5\ta\n20\tboss fight\n25\tc\n");
    Undo();
    EXPECT_EQ(MarkersOnDisk(), "5\ta\n20\tboss\n25\tc\n");
}

TEST_F(FramesMarkersTest, TheMarkShowsItsNoteAsTooltipAndOpensTheNoteBoxOnADoubleClick)
{
    OpenWith("5\tboss fight\n6\t\n");
    // The first one asked for shows no tooltip at all.
    const struct {
        std::int64_t frame;
        std::string tip;
    } cells[] = {{7, ""}, {5, "boss fight"}, {6, "Marker without a note"}};
    // Frame 7 has to come first: Qt hides a tooltip after a short delay, so asked for later it
    // could still read the tip of the frame before.
    for (const auto& cell : cells) {
        const QPoint at = Grid().CellRect(cell.frame, 0).center();
        // Sent straight to the viewport, with the point in both local and global coordinates, so
        // the test does not wait for a hover.
        QHelpEvent help(QEvent::ToolTip, at, Grid().viewport()->mapToGlobal(at));
        QApplication::sendEvent(Grid().viewport(), &help);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text().toStdString() : "", cell.tip) << cell.frame;
    }
    QToolTip::hideText();
    // A screen reader hears the note with the frame number.
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(&Grid());
    ASSERT_NE(grid, nullptr);
    // Columns() holds the button columns only; the one added is the frame-number column, which
    // comes first in each row.
    const int columns = static_cast<int>(Grid().Columns().size()) + 1;
    // Accessible rows count from the first visible frame. With frame 1 at the top, frame 5 is row
    // 4, and child 4 * columns is its frame-number cell.
    const auto rowOf = [&](std::int64_t frame) {
        return static_cast<int>(frame - Grid().FirstVisibleFrame());
    };
    EXPECT_EQ(grid->child(rowOf(5) * columns)->text(QAccessible::Name).toStdString(),
              "Frame 5, marker: boss fight");
    EXPECT_EQ(grid->child(rowOf(7) * columns)->text(QAccessible::Name).toStdString(), "Frame 7");

    QTest::mouseDClick(Grid().viewport(), Qt::LeftButton, {}, Grid().CellRect(6, 0).center());
    frmMarkerNote& box = Frames().Markers().NoteBox();
    ASSERT_TRUE(box.isVisible());
    EXPECT_EQ(box.Frame(), 6);
    box.reject();
}

TEST_F(FramesMarkersTest, FindFindsAMarkerByItsNoteAndFindNextWraps)
{
    OpenWith("4\tBoss one\n9\tsave\n15\tboss two\n");
    ClickCell(10, 1);
    QTest::keyClick(&Frames(), Qt::Key_F, Qt::ControlModifier);
    frmFind& box = Frames().Finds().FindBox();
    ASSERT_TRUE(box.isVisible());
    QApplication::setActiveWindow(&box);
    // The kind's enum value is used as the index, so the field's items must stay in the order of
    // FindKind.
    box.KindField().setCurrentIndex(static_cast<int>(FindKind::Note));
    EXPECT_FALSE(box.PlayerField().isEnabled());
    EXPECT_TRUE(box.NoteField().isEnabled());
    box.NoteField().setText(QStringLiteral("BOSS"));
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    BackToFrames();
    // The search starts after the focused frame 10, so 15 is found before 4, and "BOSS" matches
    // "boss" because case is ignored.
    EXPECT_EQ(Grid().FocusFrame(), 15);
    EXPECT_EQ(Written(), "Frame 15: a marker whose note contains \"BOSS\".");
    // F3 repeats the search without the box. Past 15 only "save" at 9 and "Boss one" at 4 remain,
    // and 4 is reached by going round.
    Key(Qt::Key_F3);
    EXPECT_EQ(Grid().FocusFrame(), 4);
    EXPECT_EQ(Written(),
              "Frame 4: a marker whose note contains \"BOSS\". Passed the end of the movie and went on from "
              "frame 1.");
    // Announced before the click, because the message comes up while the click is being handled.
    prompter.ExpectMessage("Find", "No frame of the movie has a marker whose note contains \"warp\".");
    QTest::keyClick(&Frames(), Qt::Key_F, Qt::ControlModifier);
    QApplication::setActiveWindow(&box);
    // The box keeps the last text between openings.
    EXPECT_EQ(box.NoteField().text().toStdString(), "BOSS");
    box.NoteField().setText(QStringLiteral("warp"));
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    BackToFrames();
    // A search that finds nothing leaves the focus where it was.
    EXPECT_EQ(Grid().FocusFrame(), 4);
}

TEST_F(FramesMarkersTest, MarkersFollowADeletionInTheGrid)
{
    OpenWith("5\ta\n20\tb\n");
    EnterRange("3", "4");
    QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The range is a start and a length, so frames 3 to 6 go. The marker at 5 goes with them and
    // the one at 20 moves to 20 - 4 = 16.
    EXPECT_EQ(MarkersOnDisk(), "16\tb\n");
    EXPECT_EQ(Grid().CellText(16, 0), "Frame 16, marker: b");
    EXPECT_EQ(Grid().CellText(5, 0), "Frame 5");
    // One undo brings back the frames and both markers, so the markers are part of the deletion's
    // own step.
    Undo();
    EXPECT_EQ(Grid().CellText(5, 0), "Frame 5, marker: a, last change");
    EXPECT_EQ(Grid().CellText(20, 0), "Frame 20, marker: b");
}

TEST_F(FramesMarkersTest, AnUnreadableFileIsSaidOnceAndKeptUntilThePersonStartsWithout)
{
    // The byte FF never occurs in UTF-8, so the file cannot be read as text although its first
    // line is well formed.
    const std::string damaged = "5\ta\n\xFF\n";
    std::ofstream(dir.File("movie.pxr.markers"), std::ios::binary) << damaged;
    prompter.ExpectMessage(MarkerMessages::kMarkersTitle,
                           MarkerMessages::UnreadText("movie.pxr.markers", "it is not UTF-8 text"));
    Open(MovieOfFrames(30));
    ShowFrames();
    EXPECT_TRUE(prompter.Done());
    // Nothing is taken from a file that is only partly readable, not even the good line for frame
    // 5.
    EXPECT_EQ(Grid().CellText(5, 0), "Frame 5");
    ClickCell(3, 1);
    prompter.ExpectQuestion(MarkerMessages::kMarkersTitle,
                            MarkerMessages::StartWithoutMarkersText("movie.pxr.markers"), false);
    QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::Key_M));
    // Answering no sets no marker and leaves the file byte for byte as it was.
    EXPECT_EQ(MarkersOnDisk(), damaged);
    // The refusal is not remembered: the next attempt asks again. Answering yes starts an empty
    // set, so the file then holds frame 3 alone.
    prompter.ExpectQuestion(MarkerMessages::kMarkersTitle,
                            MarkerMessages::StartWithoutMarkersText("movie.pxr.markers"), true);
    QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_EQ(MarkersOnDisk(), "3\t\n");
    EXPECT_EQ(Grid().CellText(3, 0), "Frame 3, marker");
}

TEST_F(FramesMarkersTest, ActivationPicksUpAnOutsideEditOfTheMarkersFileAndTheNextMarkerKeepsIt)
{
    OpenWith("5\ta\n");
    // Another program edits the file while the main window is in front.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Opening the stream this way replaces the whole file, so the line for frame 5 is written
    // again.
    std::ofstream(dir.File("movie.pxr.markers"), std::ios::binary) << "5\ta\n12\tfrom the script\n";
    EXPECT_EQ(Grid().CellText(12, 0), "Frame 12") << "only the Frames window's activation looks";
    // Expected before BackToFrames, since making the window active is what has the file read
    // again.
    prompter.ExpectMessage(MarkerMessages::kMarkersTitle, MarkerMessages::ReadAgainText("movie.pxr.markers"));
    BackToFrames();
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(Grid().CellText(12, 0), "Frame 12, marker: from the script");
    ClickCell(3, 1);
    QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::Key_M));
    // The new marker is added to what was read from disk; with the older set, the line for frame
    // 12 would be lost.
    EXPECT_EQ(MarkersOnDisk(), "3\t\n5\ta\n12\tfrom the script\n");
    // Removed while the window is in front: the next marker change finds no markers.
    std::filesystem::remove(dir.File("movie.pxr.markers"));
    // The window stays active here, so no activation notices the loss; it comes out when the next
    // marker is set.
    prompter.ExpectMessage(MarkerMessages::kMarkersTitle, MarkerMessages::RemovedText("movie.pxr.markers"));
    ClickCell(8, 1);
    QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::Key_M));
    // The markers at 3, 5 and 12 are not written back from memory: the removal stands, and the new
    // file holds only frame 8.
    EXPECT_EQ(MarkersOnDisk(), "8\t\n");
    EXPECT_EQ(Grid().CellText(12, 0), "Frame 12");
    EXPECT_EQ(Grid().CellText(8, 0), "Frame 8, marker");
    EXPECT_TRUE(prompter.Done());
}

}  // namespace
}  // namespace plix
