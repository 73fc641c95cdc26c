// The Frames window the keyboard's way, through the real window: the window
// and its grid have the keyboard back after every box over it, every menu's
// access keys are its own, Shift+F10 and the Menu key open the grid's menu
// at the keyboard's cell, and the window's first size shows every column.
#include "frames/tests/FramesWindowFixture.h"

#include "app/MovieCommands.h"
#include "dialogs/ModalFilePicker.h"
#include "dialogs/frmFileOpen.h"
#include "frames/FindWords.h"
#include "frames/FrameBookmarkCommands.h"
#include "frames/FrameCompareCommands.h"
#include "frames/FrameFindCommands.h"
#include "frames/FrameMarkerCommands.h"
#include "frames/FrameShiftCommands.h"
#include "frames/OverviewStrip.h"
#include "frames/frmBookmarkName.h"
#include "frames/frmBookmarks.h"
#include "frames/frmFind.h"
#include "frames/frmGoToFrame.h"
#include "frames/frmInsertFrames.h"
#include "frames/frmMarkerNote.h"
#include "frames/frmMarkers.h"
#include "history/MovieStateFolder.h"
#include "record/PatternButtons.h"
#include "session/MovieSession.h"
#include "tests/support/BoxAnswerer.h"
#include "tests/support/HistoryFolders.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace plix {
namespace {

using testing::MovieOfFrames;

class FramesKeyboardTest : public testing::FramesWindowTest {
protected:
    using FramesWindowTest::FramesWindowTest;

    // Opens a movie of 30 frames with a marker at frame 5, and the Frames
    // window, active with the keyboard on the lines under the grid, so that
    // coming back to the grid shows.
    void OpenAwayFromTheGrid()
    {
        std::ofstream(dir.File("movie.pxr.markers"), std::ios::binary) << "5\tboss\n";
        OpenFresh(dir.Write("movie.pxr", MovieOfFrames(30)));
        ShowFrames();
        AwayFromTheGrid();
    }
    // Opens the movie at `path` by its name, as the command line does, with
    // no history kept for a file the system once gave the same number.
    void OpenFresh(const std::string& path)
    {
        testing::ForgetHistory(MovieStateFolder::DefaultBase(), path);
        m_path = path;
        window.Movie().OpenMoviePath(path);
        ASSERT_TRUE(window.Session().IsOpen());
    }
    void AwayFromTheGrid()
    {
        QApplication::setActiveWindow(&Frames());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frames()));
        Frames().Written().setFocus(Qt::OtherFocusReason);
        ASSERT_FALSE(Grid().hasFocus());
    }
    // The box the key opened, made active as a window manager would.
    static QWidget& Up(QWidget& box)
    {
        EXPECT_TRUE(box.isVisible()) << "no box";
        QApplication::setActiveWindow(&box);
        return box;
    }
    // Nothing makes the window active again here but the window itself.
    void ExpectBackOnTheGrid()
    {
        Settle();
        EXPECT_EQ(QApplication::activeWindow(), &Frames());
        EXPECT_TRUE(Grid().hasFocus()) << "the keyboard is not on the grid";
    }
};

TEST_F(FramesKeyboardTest, EveryBoxOfTheWindowGivesTheKeyboardBackToTheGridWhenItCloses)
{
    OpenAwayFromTheGrid();
    const struct {
        const char* box;
        std::function<void()> openAndAnswer;
    } cases[] = {
        {"Go to frame, confirmed",
         [&] {
             QTest::keyClick(&Frames(), Qt::Key_G, Qt::ControlModifier);
             Up(Frames().GoToBox());
             Frames().GoToBox().FrameField().setText(QStringLiteral("12"));
             QTest::keyClick(&Frames().GoToBox().FrameField(), Qt::Key_Return);
         }},
        {"Go to frame, cancelled",
         [&] {
             QTest::keyClick(&Frames(), Qt::Key_G, Qt::ControlModifier);
             QTest::keyClick(&Up(Frames().GoToBox()), Qt::Key_Escape);
         }},
        {"Find",
         [&] {
             QTest::keyClick(&Frames(), Qt::Key_F, Qt::ControlModifier);
             frmFind& box = Frames().Finds().FindBox();
             Up(box);
             box.KindField().setCurrentIndex(static_cast<int>(FindKind::Changed));
             QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
         }},
        {"Insert Number of Frames",
         [&] {
             EnterRange("3", "1");
             AwayFromTheGrid();
             QTest::keyClick(&Frames(), Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
             frmInsertFrames& box = Frames().Shifts().InsertBox();
             Up(box);
             box.CountField().setText(QStringLiteral("2"));
             QTest::keyClick(&box.CountField(), Qt::Key_Return);
         }},
        {"the note box",
         [&] {
             QTest::keyClick(&Frames(), Qt::Key_F2);
             frmMarkerNote& box = Frames().Markers().NoteBox();
             Up(box);
             box.NoteField().setText(QStringLiteral("save"));
             QTest::keyClick(&box.NoteField(), Qt::Key_Return);
         }},
        {"the Markers list",
         [&] {
             QTest::keyClick(&Frames(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
             QTest::keyClick(&Up(Frames().Markers().ListBox()), Qt::Key_Escape);
         }},
        {"the bookmark's name box",
         [&] {
             QTest::keyClick(&Frames(), Qt::Key_B, Qt::ControlModifier);
             frmBookmarkName& box = Frames().Bookmarks().NameBox();
             Up(box);
             box.NameField().setText(QStringLiteral("start"));
             QTest::keyClick(&box.NameField(), Qt::Key_Return);
         }},
        {"Compare with Bookmark's list",
         [&] {
             Frames().findChild<QAction*>(QStringLiteral("mnuCompareWithBookmark"))->trigger();
             frmBookmarks& box = Frames().Compare().BookmarkBox();
             Up(box);
             QTest::keyClick(&box.List(), Qt::Key_Return);
         }},
        {"the Bookmarks list",
         [&] {
             QTest::keyClick(&Frames(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
             QTest::keyClick(&Up(Frames().Bookmarks().ListBox()), Qt::Key_Escape);
         }},
        {"History",
         [&] {
             QTest::keyClick(&Frames(), Qt::Key_H, Qt::ControlModifier);
             QWidget* history = Frames().findChild<QDialog*>(QStringLiteral("frmHistory"));
             ASSERT_NE(history, nullptr) << "the History box did not open over the Frames window";
             QTest::keyClick(&Up(*history), Qt::Key_Escape);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        c.openAndAnswer();
        ExpectBackOnTheGrid();
        AwayFromTheGrid();
    }
    EXPECT_TRUE(prompter.Done());
}

TEST_F(FramesKeyboardTest, ABoxClosedWhileThePersonIsInTheMainWindowLeavesTheKeyboardThere)
{
    OpenAwayFromTheGrid();
    QTest::keyClick(&Frames(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(Frames().GoToBox().isVisible());
    // The box is modal to the Frames window only: the main window closes the movie, which closes the box.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    CloseMovie();
    EXPECT_FALSE(Frames().GoToBox().isVisible());
    Settle();
    EXPECT_EQ(QApplication::activeWindow(), &window);
}

// Message boxes as the person sees them: over the Frames window, which has the keyboard again afterwards.
class FramesMessageBoxTest : public FramesKeyboardTest {
protected:
    FramesMessageBoxTest() : FramesKeyboardTest(nullptr, testing::WindowBoxes::Real) {}
};

TEST_F(FramesMessageBoxTest, AMessageComesUpOverTheFramesWindowAndGivesTheGridTheKeyboardBack)
{
    OpenAwayFromTheGrid();
    // No note holds the text: Find says so in a message.
    QTest::keyClick(&Frames(), Qt::Key_F, Qt::ControlModifier);
    frmFind& box = Frames().Finds().FindBox();
    Up(box);
    box.NoteField().setText(QStringLiteral("no such note"));
    box.KindField().setCurrentIndex(static_cast<int>(FindKind::Note));
    testing::BoxAnswerer answer(
        [](QMessageBox& shown) { QTest::keyClick(&testing::KeyTarget(shown), Qt::Key_Return); });
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    ASSERT_TRUE(answer.Seen().shown) << "no message";
    EXPECT_EQ(answer.Seen().title, FramesMessages::kFindTitle);
    EXPECT_EQ(answer.Seen().parent, &Frames());
    ExpectBackOnTheGrid();
}

// The real file chooser, which Compare with Movie... opens.
class FramesChooserTest : public FramesKeyboardTest {
protected:
    FramesChooserTest() : FramesKeyboardTest(&chooser) {}

    ModalFilePicker chooser{window, prompter};
};

TEST_F(FramesChooserTest, CompareChoosesInTheMoviesFolderOverTheFramesWindowAndTheGridHasTheKeyboardAfter)
{
    // The movie lies in a folder of its own, not the current one, the other movie beside it; it is opened by
    // its name, as on the command line, since the chooser is the real one.
    const std::string folder = dir.File("movies");
    std::filesystem::create_directory(folder);
    dir.Write("movies/other.pxr", MovieOfFrames(30));
    OpenFresh(dir.Write("movies/movie.pxr", MovieOfFrames(30)));
    ShowFrames();
    AwayFromTheGrid();
    QAction* compare = nullptr;
    for (QAction* action : Frames().Compare().Actions())
        if (action->objectName() == QLatin1String("mnuCompare")) compare = action;
    ASSERT_NE(compare, nullptr);

    const QWidget* over = nullptr;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<frmFileOpen*>(QApplication::activeModalWidget());
        if (!shown) return;
        answer.stop();
        over = shown->parentWidget();
        // A bare name: found only in the folder the chooser started in.
        shown->findChild<QLineEdit*>()->setText(QStringLiteral("other.pxr"));
        for (QPushButton* button : shown->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("&Open")) QTest::mouseClick(button, Qt::LeftButton);
    });
    answer.start();
    compare->trigger();
    answer.stop();
    EXPECT_EQ(over, &Frames());
    EXPECT_TRUE(Frames().Compare().IsComparing()) << "the other movie was not found in the movie's folder";
    ExpectBackOnTheGrid();
    Frames().Compare().Stop();
}

TEST_F(FramesKeyboardTest, CompareAsksForTheMovieInTheOpenMoviesFolder)
{
    OpenAwayFromTheGrid();
    picker.WillCancel();
    for (QAction* action : Frames().Compare().Actions())
        if (action->objectName() == QLatin1String("mnuCompare")) action->trigger();
    ASSERT_FALSE(picker.Requests().empty());
    EXPECT_EQ(std::filesystem::path(picker.Requests().back().folder),
              std::filesystem::path(m_path).parent_path());
}

// Every menu of the window, the menu bar's and the grid's, and their submenus.
void CollectMenus(QMenu& menu, std::vector<QMenu*>& into)
{
    into.push_back(&menu);
    for (QAction* item : menu.actions())
        if (item->menu()) CollectMenus(*item->menu(), into);
}

TEST_F(FramesKeyboardTest, NoTwoItemsOfAMenuShareAnAccessKey)
{
    OpenFresh(dir.Write("movie.pxr", MovieOfFrames(30)));
    ShowFrames();
    auto* bar = Frames().findChild<QMenuBar*>(QStringLiteral("mnuFrames"));
    ASSERT_NE(bar, nullptr);
    std::vector<QMenu*> menus;
    std::map<QString, QString> barKeys;
    for (QAction* title : bar->actions()) {
        const QKeySequence key = QKeySequence::mnemonic(title->text());
        if (!key.isEmpty()) {
            const auto [seen, fresh] = barKeys.emplace(key.toString(), title->text());
            EXPECT_TRUE(fresh) << title->text().toStdString() << " and " << seen->second.toStdString();
        }
        if (title->menu()) CollectMenus(*title->menu(), menus);
    }
    CollectMenus(Frames().GridMenu(), menus);
    ASSERT_GE(menus.size(), 5u);
    for (QMenu* menu : menus) {
        SCOPED_TRACE(menu->objectName().toStdString() + " " + menu->title().toStdString());
        std::map<QString, QString> keys;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible()) continue;
            const QKeySequence key = QKeySequence::mnemonic(item->text());
            if (key.isEmpty()) continue;
            const auto [seen, fresh] = keys.emplace(key.toString(), item->text());
            EXPECT_TRUE(fresh) << item->text().toStdString() << " and " << seen->second.toStdString()
                               << " share " << key.toString().toStdString();
        }
    }
}

TEST_F(FramesKeyboardTest, ShiftF10AndTheMenuKeyOpenTheGridsMenuAtTheKeyboardsCell)
{
    OpenFresh(dir.Write("movie.pxr", MovieOfFrames(300)));
    ShowFrames();
    ClickCell(4, 3);
    QMenu& menu = Frames().GridMenu();
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        // The keyboard's cell is out of view: the menu opens where it is scrolled to.
        Grid().verticalScrollBar()->setValue(Grid().verticalScrollBar()->maximum());
        const std::int32_t frame = Grid().FocusFrame();
        Key(key, modifiers);
        ASSERT_TRUE(menu.isVisible()) << "no menu";
        const QRect cell(
            Grid().viewport()->mapToGlobal(Grid().CellRect(frame, Grid().FocusColumn()).topLeft()),
            Grid().CellRect(frame, Grid().FocusColumn()).size());
        EXPECT_TRUE(cell.contains(menu.pos())) << "the menu is not at the keyboard's cell";
        menu.hide();
        Settle();
    }
    // Plain F10 is not the menu's.
    Key(Qt::Key_F10);
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(FramesKeyboardTest, WithNoMovieOpenTheWindowSaysSoOverTheGrid)
{
    OpenFresh(dir.Write("movie.pxr", MovieOfFrames(30)));
    ShowFrames();
    EXPECT_FALSE(Grid().NoMovieLine().isVisible());
    CloseMovie();
    EXPECT_TRUE(Grid().NoMovieLine().isVisible());
    EXPECT_EQ(Grid().NoMovieLine().text().toStdString(), "No movie is open.");
    EXPECT_TRUE(Grid().viewport()->rect().contains(Grid().NoMovieLine().geometry()));
    OpenFresh(dir.Write("empty.pxr", MovieOfFrames(0)));
    EXPECT_FALSE(Grid().NoMovieLine().isVisible()) << "a movie of no frames is open";
}

// The window as it first opens, before the fixture gives it a size of its own.
class FramesFirstSizeTest : public FramesKeyboardTest, public ::testing::WithParamInterface<bool> {
protected:
    // Every button column wholly in view and wide enough for its caption.
    void ExpectEveryColumnShown()
    {
        const QFontMetrics metrics = Grid().fontMetrics();
        const int columns = static_cast<int>(Grid().Columns().size());
        EXPECT_LE(Grid().CellRect(1, columns).right(), Grid().viewport()->width() - 1)
            << "a column is out of view";
        for (int column = 1; column <= columns; ++column) {
            const std::string_view caption =
                kButtonCaptions.at(static_cast<std::size_t>(Grid().Columns()[column - 1].Button - 1));
            EXPECT_GE(Grid().CellRect(1, column).width(),
                      metrics.horizontalAdvance(
                          QString::fromUtf8(caption.data(), static_cast<int>(caption.size()))))
                << "column " << column;
        }
    }
};

TEST_P(FramesFirstSizeTest, FitsBesideTheMainWindowShowingEveryColumnAndTheOverview)
{
    std::ofstream(dir.File("movie.pxr.markers"), std::ios::binary) << "5\t" << std::string(300, 'n') << "\n";
    // 3 players of 8 columns, or 2 of 12.
    OpenFresh(dir.Write("movie.pxr", MovieOfFrames(1000, GetParam() ? 0x27 : 0x07)));
    Trigger(Controls().mnuFrames);
    ASSERT_NE(window.View().Frames(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frames()));
    Settle();
    ASSERT_EQ(Grid().Is3Player(), GetParam());
    EXPECT_LE(Frames().frameGeometry().width(), 800 + 2) << "too wide beside a 480-pixel main window on 1280";
    ExpectEveryColumnShown();
    ASSERT_TRUE(Frames().Overview().isVisible());
    EXPECT_LE(Frames().Overview().width(), 24);
    EXPECT_LE(Frames().Overview().geometry().right(), Frames().width() - 1);

    // A long note takes no more room than a mark alone.
    const int marked = Grid().CellRect(1, 0).width();
    ASSERT_EQ(window.Session().SetMarker(5, {}), MovieSession::Outcome::Done);
    EXPECT_EQ(Grid().CellRect(1, 0).width(), marked) << "the note widened the frame column";

    // Narrower, the columns narrow to their captions before any leaves the view; narrower still, they scroll.
    Frames().resize(Frames().width() * 3 / 4, Frames().height());
    Settle();
    ExpectEveryColumnShown();
    Frames().resize(300, Frames().height());
    Settle();
    EXPECT_GT(Grid().horizontalScrollBar()->maximum(), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, FramesFirstSizeTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ThreePlayers" : "TwoPlayers"; });

}  // namespace
}  // namespace plix
