// The Edit menu: Undo and Redo of the open movie's changes, through the real
// window, its menu items and their keys.
#include "app/tests/MovieWindowTestFixture.h"
#include "record/FormatSwitch.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace plix {
namespace {

using testing::Bytes;
using testing::MovieOfFrames;
using testing::TempDir;

// Checks each step by its effect on the movie's bytes as well as by the menu captions: m_movie
// keeps the bytes the movie was opened with, and an undone change must bring the file back to
// exactly those.
class EditMenuTest : public testing::MovieWindowTest {
protected:
    // Opens a 40-frame movie, holds "^" for player 1 and inserts into
    // frames `start`..start + duration - 1.
    void OpenAndInsert(const std::string& start, const std::string& duration)
    {
        // The path has to be stored before any call of OnDisk, which reads whatever m_path names.
        // The range is typed after the opening, since a window without a movie has its range boxes
        // emptied and disabled.
        m_path = OpenMovie(m_movie);
        window.Editor().SetCell(1, 1, true);
        window.DrawPattern();
        EnterRange(start, duration);
        Click(Controls().cmdInsert);
    }

    // Reads the file anew on each call, so a comparison sees what the window has really written
    // and not a copy kept in memory.
    Bytes OnDisk() const { return TempDir::Read(m_path); }
    QString UndoCaption() const { return Controls().mnuUndo->text(); }
    QString RedoCaption() const { return Controls().mnuRedo->text(); }

    // A key the window's shortcuts take, from a button so no text box has it.
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // A focused QLineEdit takes Ctrl+Z and Ctrl+Y for its own text undo, and the window's
        // shortcut would then not run.
        Controls().cmdExit->setFocus();
        QTest::keyClick(Controls().cmdExit, key, modifiers);
    }

    // Flag 0x27 has bit 5 (0x20) set, so the movie opens as 3-player. The format test below relies
    // on that when it switches to 2-player.
    const Bytes m_movie = MovieOfFrames(40, 0x27);
    std::string m_path;
};

TEST_F(EditMenuTest, TheMenuComesAfterTheDesignedOnesAndStartsDisabled)
{
    // The menus are checked by position, so the size is asserted before the indexes are used.
    const QList<QAction*> bar = window.menuBar()->actions();
    ASSERT_EQ(bar.size(), 4);
    EXPECT_EQ(bar[0]->text(), QStringLiteral("Controller"));
    EXPECT_EQ(bar[1]->text(), QStringLiteral("About"));
    EXPECT_EQ(bar[2]->text(), QStringLiteral("&Edit"));
    EXPECT_EQ(bar[3]->text(), QStringLiteral("&View"));
    EXPECT_EQ(UndoCaption(), QStringLiteral("&Undo"));
    EXPECT_EQ(RedoCaption(), QStringLiteral("&Redo"));
    EXPECT_FALSE(Controls().mnuUndo->isEnabled());
    EXPECT_FALSE(Controls().mnuRedo->isEnabled());
    // The whole lists are compared, so an extra key or another order fails too. QAction shows the
    // first key of its list beside the item, which for Redo is Ctrl+Shift+Z.
    EXPECT_EQ(Controls().mnuUndo->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z)});
    const QList<QKeySequence> redoKeys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                          QKeySequence(Qt::CTRL | Qt::Key_Y)};
    EXPECT_EQ(Controls().mnuRedo->shortcuts(), redoKeys);

    OpenMovie(m_movie);
    EXPECT_FALSE(Controls().mnuUndo->isEnabled()) << "a fresh movie has nothing to take back";
}

TEST_F(EditMenuTest, UndoNamesTheInsertTakesItBackAndShowsItsRangeAgain)
{
    OpenAndInsert("10", "5");
    // Without a real change on disk, the equality after the undo would prove nothing.
    ASSERT_NE(OnDisk(), m_movie);
    // The last frame is start + duration - 1, here 10 + 5 - 1 = 14.
    EXPECT_EQ(UndoCaption(), QStringLiteral("&Undo Insert into frames 10 to 14"));
    EXPECT_TRUE(Controls().mnuUndo->isEnabled());
    EXPECT_EQ(Controls().txtStart->text(), QStringLiteral("14")) << "Insert moved the start on";

    PressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(OnDisk(), m_movie);
    // The start box held 14 just before the undo, so the 10 must come from the undone step and not
    // from what was left in the box.
    EXPECT_EQ(Controls().txtStart->text(), QStringLiteral("10"));
    EXPECT_EQ(Controls().txtDuration->text(), QStringLiteral("5"));
    EXPECT_EQ(Controls().txtEnd->text(), QStringLiteral("14")) << "the range rules ran";
    // The insert was the only step, so after one undo nothing is left to take back and the step is
    // offered by Redo instead.
    EXPECT_FALSE(Controls().mnuUndo->isEnabled());
    EXPECT_EQ(RedoCaption(), QStringLiteral("&Redo Insert into frames 10 to 14"));
    EXPECT_TRUE(prompter.Done());
}

TEST_F(EditMenuTest, BothRedoKeysMakeTheChangeAgain)
{
    // Each pass undoes the insert through the menu item and redoes it by key. It thereby ends in
    // the state it began in, and the second key starts from the same point as the first.
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
    } keys[] = {
        {"Ctrl+Shift+Z", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z},
        {"Ctrl+Y", Qt::ControlModifier, Qt::Key_Y},
    };
    OpenAndInsert("3", "4");
    // Taken before the first undo, as the reference that both redos must reproduce byte for byte.
    const Bytes inserted = OnDisk();
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        Controls().mnuUndo->trigger();
        ASSERT_EQ(OnDisk(), m_movie);
        PressKey(key.key, key.modifiers);
        EXPECT_EQ(OnDisk(), inserted);
        EXPECT_EQ(UndoCaption(), QStringLiteral("&Undo Insert into frames 3 to 6"));
        EXPECT_FALSE(Controls().mnuRedo->isEnabled());
    }
}

TEST_F(EditMenuTest, UndoingAFormatChangeSwitchesTheWindowBack)
{
    m_path = OpenMovie(m_movie);
    // Prompts are scripted, so the question and its answer are queued before the command that asks
    // it. The first flag, false, means a switch to 2-player; the second, true, answers Yes.
    prompter.ExpectQuestion("Warning", FormatWarningText(false), true);
    Controls().mnu2Player->trigger();
    ASSERT_TRUE(Shows2PlayerLayout());
    EXPECT_EQ(UndoCaption(), QStringLiteral("&Undo 2-Player format"));

    Controls().mnuUndo->trigger();
    EXPECT_EQ(OnDisk(), m_movie);
    // Layout, menu marks and editor format are checked one by one, because an undo that restored
    // only the flag in the file would leave the window showing 2-player.
    EXPECT_FALSE(Shows2PlayerLayout());
    EXPECT_TRUE(Controls().mnu3Player->isChecked());
    EXPECT_FALSE(Controls().mnu2Player->isChecked());
    EXPECT_TRUE(window.Editor().Is3Player());
    EXPECT_EQ(RedoCaption(), QStringLiteral("&Redo 2-Player format"));

    Controls().mnuRedo->trigger();
    EXPECT_TRUE(Shows2PlayerLayout());
    EXPECT_TRUE(Controls().mnu2Player->isChecked());
    EXPECT_TRUE(prompter.Done()) << "undo and redo ask no warning";
}

TEST_F(EditMenuTest, ClosingDisablesTheItemsAndReopeningOffersTheSameSteps)
{
    // Two inserts and one undo leave a step on each side, frames 1 to 2 to undo and 20 to 22 to
    // redo, so the reopening can be checked in both directions.
    OpenAndInsert("1", "2");
    EnterRange("20", "3");
    Click(Controls().cmdInsert);
    Controls().mnuUndo->trigger();
    // While a movie is open, cmdOpen is the Close button.
    Click(Controls().cmdOpen);
    EXPECT_FALSE(Controls().mnuUndo->isEnabled());
    EXPECT_FALSE(Controls().mnuRedo->isEnabled());
    EXPECT_EQ(UndoCaption(), QStringLiteral("&Undo"));

    // Opens the same file as it stands after the undo. The captions must come back although
    // closing had reset them to the bare words.
    OpenMovieAt(m_path);
    EXPECT_EQ(UndoCaption(), QStringLiteral("&Undo Insert into frames 1 to 2"));
    EXPECT_EQ(RedoCaption(), QStringLiteral("&Redo Insert into frames 20 to 22"));
}

TEST_F(EditMenuTest, ANewChangeAfterAnUndoDropsTheRedoStep)
{
    OpenAndInsert("1", "2");
    Controls().mnuUndo->trigger();
    // Makes sure that there is a redo step to drop; otherwise the checks at the end would pass
    // without testing anything.
    ASSERT_TRUE(Controls().mnuRedo->isEnabled());
    EnterRange("30", "1");
    Click(Controls().cmdInsert);
    EXPECT_FALSE(Controls().mnuRedo->isEnabled());
    EXPECT_EQ(RedoCaption(), QStringLiteral("&Redo"));
    // A range of one frame still names both ends: 30 + 1 - 1 = 30. The undone insert into frames 1
    // to 2 must not show up in either caption.
    EXPECT_EQ(UndoCaption(), QStringLiteral("&Undo Insert into frames 30 to 30"));
}

}  // namespace
}  // namespace plix
