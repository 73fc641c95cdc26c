// Bookmarks through the real windows: the Markers menu's two items and
// their keys, the name box, the Bookmarks list going to one (a walk under
// one progress, Cancel leaving the state reached), renaming and removing
// one, and the History box marking a bookmarked row.
#include "frames/tests/FramesWindowFixture.h"

#include "common/QtChangeProgress.h"
#include "frames/FrameBookmarkCommands.h"
#include "frames/frmBookmarkName.h"
#include "frames/frmBookmarks.h"
#include "historyview/frmHistory.h"
#include "session/BookmarkMessages.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"
#include "tests/support/SameBytes.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>

namespace plix {
namespace {

using testing::Bytes;
using Outcome = MovieSession::Outcome;
namespace Msg = MovieMessages;

// Big enough that each step reports more than once.
constexpr std::int64_t kLongFrames = 1'000'000;

class FramesBookmarksTest : public testing::FramesWindowTest {
protected:
    // Step 1 deletes frames 1 and 2 and is bookmarked "first", then undone;
    // step 2 deletes frames 3 and 4 instead, bookmarked "second", where the movie stays.
    void TwoBranches(std::int64_t frames)
    {
        opened = testing::MovieOfNumberedFrames(frames);
        Open(opened);
        ShowFrames();
        ASSERT_EQ(Session().DeleteFrames(1, 2), Outcome::Done);
        atStep1 = OnDisk();
        ASSERT_TRUE(Session().AddBookmark("first"));
        ASSERT_EQ(Session().Undo(), Outcome::Done);
        ASSERT_EQ(Session().DeleteFrames(3, 2), Outcome::Done);
        atStep2 = OnDisk();
        ASSERT_TRUE(Session().AddBookmark("second"));
    }
    MovieSession& Session() { return window.Session(); }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const Bookmark& bookmark : Session().Bookmarks()) names.push_back(bookmark.name);
        return names;
    }
    // The box the key opened, made active as a window manager would.
    static QWidget& Up(QWidget& box)
    {
        EXPECT_TRUE(box.isVisible()) << "no box";
        QApplication::setActiveWindow(&box);
        return box;
    }
    frmBookmarks& OpenList()
    {
        QTest::keyClick(&Frames(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        return static_cast<frmBookmarks&>(Up(Frames().Bookmarks().ListBox()));
    }
    // Each row's cells but the time, joined by " | ".
    static std::vector<std::string> Rows(frmBookmarks& box)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < box.List().topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = box.List().topLevelItem(i);
            rows.push_back(item->text(frmBookmarks::kNameColumn).toStdString() + " | " +
                           item->text(frmBookmarks::kStepColumn).toStdString());
        }
        return rows;
    }
    static void Choose(frmBookmarks& box, int row)
    {
        box.List().setCurrentItem(box.List().topLevelItem(row));
    }
    // Renames the chosen row in the list as F2 and typing do.
    void TypeNewName(frmBookmarks& box, const QString& name)
    {
        QTest::keyClick(&box.List(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "F2 opened no editor";
        editor->setText(name);
        QTest::keyClick(editor, Qt::Key_Return);
        Settle();
    }

    Bytes opened;
    Bytes atStep1;
    Bytes atStep2;
};

TEST_F(FramesBookmarksTest, TheMarkersMenuHoldsBothItemsWithTheirKeysAfterTheMarkers)
{
    TwoBranches(30);
    const QList<QAction*> menus = Frames().findChild<QMenuBar*>(QStringLiteral("mnuFrames"))->actions();
    const QList<QAction*> items = menus[2]->menu()->actions();
    ASSERT_GT(items.size(), 8);
    EXPECT_TRUE(items[5]->isSeparator());
    EXPECT_EQ(items[6]->text().toStdString(), "&Bookmark This State...");
    EXPECT_EQ(items[6]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_EQ(items[7]->text().toStdString(), "B&ookmarks...");
    EXPECT_EQ(items[7]->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    EXPECT_TRUE(items[8]->isSeparator());
}

TEST_F(FramesBookmarksTest, BookmarkThisStateNamesTheStateTheMovieIsAtAndRefusesAnEmptyName)
{
    TwoBranches(30);
    QTest::keyClick(&Grid(), Qt::Key_B, Qt::ControlModifier);
    frmBookmarkName& box = Frames().Bookmarks().NameBox();
    Up(box);
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("lblState"))->text().toStdString(),
              "&Name of the state at step 2:");
    box.NameField().setText(QStringLiteral("before the boss, slow route"));
    QTest::keyClick(&box.NameField(), Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
    ASSERT_EQ(Session().Bookmarks().size(), 3u);
    EXPECT_EQ(Session().Bookmarks().back().name, "before the boss, slow route");
    EXPECT_EQ(Session().Bookmarks().back().step, 2u);

    // Each box opens empty: nothing of the last name is kept to be confirmed again by mistake.
    QTest::keyClick(&Grid(), Qt::Key_B, Qt::ControlModifier);
    Up(box);
    EXPECT_TRUE(box.NameField().text().isEmpty());
    prompter.ExpectMessage(BookmarkMessages::kTitle, BookmarkMessages::kNameNotAllowedText);
    QTest::keyClick(&box.NameField(), Qt::Key_Return);
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(Session().Bookmarks().size(), 3u);
}

TEST_F(FramesBookmarksTest, TheListGoesToTheStateChosenOnAnyBranch)
{
    TwoBranches(30);
    frmBookmarks& box = OpenList();
    EXPECT_EQ(Rows(box), (std::vector<std::string>{"first | 1", "second | 2"}));
    EXPECT_FALSE(box.List().topLevelItem(0)->text(frmBookmarks::kMadeColumn).isEmpty());
    Choose(box, 0);
    QTest::keyClick(&box.List(), Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(Session().CurrentStep(), 1u);
    EXPECT_TRUE(testing::SameBytes(OnDisk(), atStep1));
    // Escape goes nowhere.
    QTest::keyClick(&OpenList(), Qt::Key_Escape);
    EXPECT_EQ(Session().CurrentStep(), 1u);
}

TEST_F(FramesBookmarksTest, F2RenamesAndDeleteRemovesInTheListWhichFollows)
{
    TwoBranches(30);
    frmBookmarks& box = OpenList();
    Choose(box, 1);
    TypeNewName(box, QStringLiteral("second try"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "second try"}));
    EXPECT_EQ(Rows(box), (std::vector<std::string>{"first | 1", "second try | 2"}));
    EXPECT_EQ(box.Chosen(), "second try") << "the renamed row stays chosen";

    // A name another has is refused, and the row shows the name kept.
    prompter.ExpectMessage(BookmarkMessages::kTitle, BookmarkMessages::NameTakenText("first"));
    TypeNewName(box, QStringLiteral("first"));
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(Rows(box), (std::vector<std::string>{"first | 1", "second try | 2"}));

    Choose(box, 0);
    QTest::keyClick(&box.List(), Qt::Key_Delete);
    EXPECT_EQ(Names(), (std::vector<std::string>{"second try"}));
    EXPECT_EQ(Rows(box), (std::vector<std::string>{"second try | 2"}));
    QTest::mouseClick(&box.RemoveButton(), Qt::LeftButton);
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(box.RemoveButton().isEnabled());
    EXPECT_TRUE(testing::SameBytes(OnDisk(), atStep2)) << "the movie stays where it is";
}

// Going to "first" is the undo of step 2, then the redo of step 1, under one
// progress over the Frames window; Cancel in the redo leaves the movie as
// opened, and the next walk gets there.
TEST_F(FramesBookmarksTest, GoingToOneIsOneWalkAndCancelLeavesTheStateReached)
{
    TwoBranches(kLongFrames);
    std::chrono::steady_clock::time_point clock{};
    QtChangeProgress progress{window, [&clock] { return clock += std::chrono::seconds(1); }};
    Session().SetProgress(&progress);
    std::string label;
    QWidget* over = nullptr;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QProgressDialog* shown = progress.Dialog();
        // Past the undo's share: in the middle of the redo.
        if (!shown || !shown->isVisible() || shown->value() < 0.75 * shown->maximum()) return;
        label = shown->findChild<QLabel*>()->text().toStdString();
        over = shown->parentWidget();
        if (QPushButton* cancel = shown->findChild<QPushButton*>()) QTest::mouseClick(cancel, Qt::LeftButton);
        watcher.stop();
    });
    frmBookmarks& box = OpenList();
    Choose(box, 0);
    watcher.start();
    prompter.ExpectMessage(Msg::kCancelledTitle,
                           Msg::CancelledText(Msg::DeleteFramesDescription(1, 2), "The redo of"));
    QTest::keyClick(&box.List(), Qt::Key_Return);
    watcher.stop();
    EXPECT_TRUE(label.starts_with("Undo 1 step, redo 1 step: ")) << label;
    EXPECT_EQ(over, &Frames());
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(Session().CurrentStep(), 0u);
    EXPECT_TRUE(testing::SameBytes(OnDisk(), opened));

    Session().SetProgress(&window.Progress());
    frmBookmarks& again = OpenList();
    Choose(again, 0);
    QTest::keyClick(&again.List(), Qt::Key_Return);
    EXPECT_EQ(Session().CurrentStep(), 1u);
    EXPECT_TRUE(testing::SameBytes(OnDisk(), atStep1));
}

TEST_F(FramesBookmarksTest, TheHistoryBoxMarksABookmarkedRowInItsWordsAndToAScreenReader)
{
    TwoBranches(30);
    ASSERT_TRUE(Session().AddBookmark("also second"));
    QApplication::setActiveWindow(&Frames());
    QTest::keyClick(&Grid(), Qt::Key_H, Qt::ControlModifier);
    auto* history = Frames().findChild<frmHistory*>(QStringLiteral("frmHistory"));
    ASSERT_NE(history, nullptr);
    // Rows: 0, then step 2 (the movie's branch), then step 1.
    const QTreeWidgetItem* opened = history->List().topLevelItem(0);
    const QTreeWidgetItem* second = history->List().topLevelItem(1);
    const QTreeWidgetItem* first = history->List().topLevelItem(2);
    EXPECT_TRUE(second->text(frmHistory::kChangeColumn)
                    .endsWith(QStringLiteral(" (bookmarked: second, also second)")))
        << second->text(frmHistory::kChangeColumn).toStdString();
    EXPECT_EQ(second->data(frmHistory::kNumberColumn, Qt::AccessibleTextRole).toString().toStdString(),
              "2, current, bookmarked");
    EXPECT_EQ(first->data(frmHistory::kNumberColumn, Qt::AccessibleTextRole).toString().toStdString(),
              "1, undone, bookmarked");
    EXPECT_FALSE(opened->text(frmHistory::kChangeColumn).contains(QStringLiteral("bookmarked")));
    ASSERT_TRUE(Session().RemoveBookmark("first"));
    EXPECT_FALSE(history->List()
                     .topLevelItem(2)
                     ->text(frmHistory::kChangeColumn)
                     .contains(QStringLiteral("bookmarked")))
        << "the box follows";
}

}  // namespace
}  // namespace plix
