// Find, Find Next and Find Previous through the real Frames window, and
// where Go to frame puts the frame's row.
#include "frames/tests/FramesWindowFixture.h"

#include "common/QtChangeProgress.h"
#include "frames/FindWords.h"
#include "frames/FrameFindCommands.h"
#include "frames/frmFind.h"
#include "frames/frmGoToFrame.h"
#include "session/MovieSession.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <vector>

namespace plix {
namespace {

using testing::Bytes;
using testing::MovieOfFrames;

// Drives the window by keys and clicks, then reads the outcome from the grid's focus, the range
// fields and the line under the grid. Find() fills in and closes the box; ExpectAt() then checks
// where the search landed.
class FramesFindTest : public testing::FramesWindowTest {
protected:
    frmFind& Box() { return Frames().Finds().FindBox(); }

    // Ctrl+F, the choices made, OK.
    void Find(FindKind kind, int player = 1, int button = 1)
    {
        // The box must not block: the key click has to return with it open, or the lines below
        // could never fill it in.
        QTest::keyClick(&Frames(), Qt::Key_F, Qt::ControlModifier);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(Box().isVisible()) << "Ctrl+F opened no Find box";
        QApplication::setActiveWindow(&Box());
        // The kind's number is used as the list index, so the box must list the kinds in the order
        // of FindKind.
        Box().KindField().setCurrentIndex(static_cast<int>(kind));
        // A search for any change names no player or button, so the player's field has to be
        // disabled and the choices below are skipped.
        EXPECT_EQ(Box().PlayerField().isEnabled(), kind != FindKind::Changed);
        if (kind != FindKind::Changed) {
            // Player and button count from 1, the lists from 0: player 2, button 6 picks indexes 1
            // and 5, which is 2:B.
            Box().PlayerField().setCurrentIndex(player - 1);
            Box().ButtonField().setCurrentIndex(button - 1);
        }
        QTest::mouseClick(Box().findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        EXPECT_FALSE(Box().isVisible());
        // What the window manager does when the box goes, once the
        // platform's own activation of the box has arrived.
        Settle();
        QApplication::setActiveWindow(&Frames());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Frames()));
    }

    // The frame is focused and selected, its row in the middle of the view
    // unless it lies within half a view of the movie's start or end.
    void ExpectAt(std::int64_t frame)
    {
        EXPECT_EQ(Grid().FocusFrame(), frame);
        EXPECT_EQ(Controls().txtStart->text().toStdString(), std::to_string(frame));
        EXPECT_EQ(Controls().txtDuration->text().toStdString(), "1");
        const std::int64_t rows = Grid().VisibleRows();
        // The highest first row that still fills the view: 981 for 1000 frames in 20 rows. The max
        // keeps it at 1 for a movie shorter than the view, since std::clamp needs its low bound no
        // greater than its high one.
        const std::int64_t lastTop = std::max<std::int64_t>(1, Grid().FrameCount() - rows + 1);
        // With 20 rows, half a view is (20 - 1) / 2 = 9: frame 500 puts 491 on top, frame 4 gives
        // -5 and is held at 1, and frame 996 gives 987 and is held at 981.
        EXPECT_EQ(Grid().FirstVisibleFrame(), std::clamp<std::int64_t>(frame - (rows - 1) / 2, 1, lastTop))
            << frame << " in " << rows << " rows";
    }

    // Player 1 holds A in frames 200 to 205 and 600 to 601.
    static Bytes MovieWithTwoPresses()
    {
        Bytes movie = MovieOfFrames(1000);
        for (std::int64_t frame = 1; frame <= 1000; ++frame) {
            const bool held = (frame >= 200 && frame <= 205) || (frame >= 600 && frame <= 601);
            // A clear bit means held: 0xEF leaves bit 4 clear, which is A, the fifth button. So A
            // is pressed in frames 200 and 600 and let go in frames 206 and 602.
            RecordByte(movie, frame, 0) = held ? 0xEF : 0xFF;
            RecordByte(movie, frame, 1) = RecordByte(movie, frame, 2) = 0xFF;
        }
        return movie;
    }
};

TEST_F(FramesFindTest, TheSearchMenuFollowsEditWithItsKeys)
{
    Open(MovieOfFrames(10));
    ShowFrames();
    const QList<QAction*> menus = Frames().findChild<QMenuBar*>(QStringLiteral("mnuFrames"))->actions();
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[0]->text().toStdString(), "&Edit");
    EXPECT_EQ(menus[1]->text().toStdString(), "&Search");
    EXPECT_EQ(menus[2]->text().toStdString(), "&Markers");
    EXPECT_EQ(menus[3]->text().toStdString(), "&View");
    const std::vector<QAction*>& items = Frames().Finds().Actions();
    // The size is asserted before the indexing below, which would otherwise read past the end of a
    // shorter list.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->text().toStdString(), "&Find...");
    EXPECT_EQ(items[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(items[1]->text().toStdString(), "Find &Next");
    EXPECT_EQ(items[1]->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(items[2]->text().toStdString(), "Find &Previous");
    EXPECT_EQ(items[2]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    EXPECT_EQ(menus[1]->menu()->actions().size(), 3);
}

TEST_F(FramesFindTest, TheButtonListNamesEachButtonOnce)
{
    const struct {
        bool threePlayer;
        std::vector<std::string> buttons;
    } formats[] = {
        {true, {"Up (U)", "Down (D)", "Left (L)", "Right (R)", "A", "B", "C", "S"}},
        {false,
         {"Up (U)", "Down (D)", "Left (L)", "Right (R)", "A", "B", "C", "S", "X", "Y", "Z", "Mode (M)"}},
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.threePlayer ? "3 players" : "2 players");
        // The second argument picks the format: 0x27 gives three players with eight buttons each,
        // 0x07 two players with twelve.
        Open(MovieOfFrames(10, format.threePlayer ? 0x27 : 0x07));
        ShowFrames();
        QTest::keyClick(&Frames(), Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(Box().isVisible());
        std::vector<std::string> listed;
        for (int i = 0; i < Box().ButtonField().count(); ++i)
            listed.push_back(Box().ButtonField().itemText(i).toStdString());
        // Comparing whole lists checks the order as well, and in the second round that the list
        // follows the new movie's format.
        EXPECT_EQ(listed, format.buttons);
        Box().reject();
        Settle();
        CloseMovie();
    }
}

TEST_F(FramesFindTest, FindNextAndPreviousGoFromTheFocusedFrameAndSayWhenTheyWrap)
{
    Open(MovieWithTwoPresses());
    ShowFrames();
    // The focus starts on frame 1, so the first press met is the one in frame 200.
    Find(FindKind::Pressed, 1, 5);
    ExpectAt(200);
    EXPECT_EQ(Written(), "Frame 200: 1:A pressed.");
    Key(Qt::Key_F3);
    ExpectAt(600);
    Key(Qt::Key_F3);
    ExpectAt(200);
    EXPECT_EQ(Written(), "Frame 200: 1:A pressed. Passed the end of the movie and went on from frame 1.");
    Key(Qt::Key_F3, Qt::ShiftModifier);
    ExpectAt(600);
    EXPECT_EQ(Written(),
              "Frame 600: 1:A pressed. Passed the start of the movie and went on from its last frame.");
    // Going back from 600 to 200 crosses neither end, so the line must lose the wrap notice of the
    // search before.
    Key(Qt::Key_F3, Qt::ShiftModifier);
    ExpectAt(200);
    EXPECT_EQ(Written(), "Frame 200: 1:A pressed.");

    // Find starts at the focused frame itself; Find Next after it.
    Find(FindKind::Held, 1, 5);
    ExpectAt(200);
    Key(Qt::Key_F3);
    ExpectAt(201);
    // The focus is on 201, inside the run 200 to 205; the first frame without A after one with it
    // is 206.
    Find(FindKind::LetGo, 1, 5);
    ExpectAt(206);
    // Frame 206 differs from 205, so a search that starts at the focused frame stays there.
    Find(FindKind::Changed);
    ExpectAt(206);
    EXPECT_EQ(Written(), "Frame 206: any change.");
    Key(Qt::Key_F3);
    ExpectAt(600);
    // Frame 601 equals 600, so the next change after the press is the release in 602.
    Key(Qt::Key_F3);
    ExpectAt(602);
}

TEST_F(FramesFindTest, NothingFoundSaysSoAndMovesNothing)
{
    Open(MovieWithTwoPresses());
    ShowFrames();
    Find(FindKind::Pressed, 1, 5);
    // Moves the focus off frame 1, so that a failed search that reset it would show below.
    Key(Qt::Key_F3);
    ExpectAt(600);
    // The expected message is set up before the search, which raises it while Find() is still
    // running.
    prompter.ExpectMessage("Find", "No frame of the movie has 2:B held.");
    Find(FindKind::Held, 2, 6);
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(Grid().FocusFrame(), 600);
    EXPECT_EQ(Controls().txtStart->text().toStdString(), "600");
    // A search that found nothing is still the one F3 and Shift+F3 repeat: the message names 2:B,
    // not the earlier 1:A.
    prompter.ExpectMessage("Find", "No frame of the movie has 2:B held.");
    Key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(Grid().FocusFrame(), 600);
}

TEST_F(FramesFindTest, FindNextBeforeAnyFindAsksWhatToFind)
{
    Open(MovieWithTwoPresses());
    ShowFrames();
    // With no search to repeat, F3 has to open the box; cancelling it must leave the focus on
    // frame 1.
    Key(Qt::Key_F3);
    EXPECT_TRUE(Box().isVisible());
    QTest::mouseClick(Box().findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    EXPECT_FALSE(Box().isVisible());
    EXPECT_EQ(Grid().FocusFrame(), 1);
}

// Ctrl+F in the main window opens the Frames window; in the Frames window it is Find.
TEST_F(FramesFindTest, CtrlFIsFindOnlyInsideTheFramesWindow)
{
    Open(MovieWithTwoPresses());
    ShowFrames();
    EXPECT_FALSE(Box().isVisible()) << "opening the Frames window asked what to find";
    // The same keys mean different things in the two windows, so each key click waits until the
    // window it is meant for is active.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Frames()));
    EXPECT_FALSE(Box().isVisible()) << "the main window's Ctrl+F asked what to find";
    // Offscreen, the raised window becomes active only once told, as a window manager would.
    Settle();
    QApplication::setActiveWindow(&Frames());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frames()));
    QTest::keyClick(&Frames(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(Box().isVisible());
    Box().reject();
}

TEST_F(FramesFindTest, GoToFramePutsTheFrameInTheMiddleOfTheView)
{
    Open(MovieOfFrames(1000));
    ShowFrames();
    // Frame 500 has room on both sides; the others lie near an end, where the view cannot centre
    // them. Jumping to and fro makes the view move a long way between most of them.
    for (const std::int64_t frame : {500, 10, 996, 1, 1000, 4}) {
        SCOPED_TRACE(frame);
        QTest::keyClick(&Frames(), Qt::Key_G, Qt::ControlModifier);
        QApplication::setActiveWindow(&Frames().GoToBox());
        QLineEdit& field = Frames().GoToBox().FrameField();
        field.setText(QString::number(frame));
        QTest::keyClick(&field, Qt::Key_Return);
        QApplication::setActiveWindow(&Frames());
        ExpectAt(frame);
    }
}

TEST_F(FramesFindTest, TheLongestMovieIsSearchedToItsLastFrameAndOnFromEitherEnd)
{
    // Every button held but 1:U in frame 3 and in the one before the last:
    // 1:U is pressed in frame 4 and in the last frame, whose number plus one
    // does not fit in 32 bits.
    constexpr std::int64_t kLast = 2147483647;
    // Bit 0 of the first byte is 1:U; set, it means released, while the zero bits mean held.
    const testing::RecordBytes upReleased{0x01, 0x00, 0x00};
    // Written in full, the records would take about 6.4 GB at three bytes a frame, so just the two
    // odd ones are given.
    OpenMovieAt(WriteSparseMovie("long.pxr", kLast, {{3, upReleased}, {kLast - 1, upReleased}}));
    ShowFrames();
    ASSERT_EQ(Grid().FrameCount(), kLast);
    // Frame 1 already holds 1:U, yet it is no press, as no frame before it has the button
    // released. The search passes it and stops at 4.
    Find(FindKind::Pressed, 1, 1);
    ExpectAt(4);
    EXPECT_EQ(Written(), "Frame 4: 1:U pressed.");

    QTest::keyClick(&Frames(), Qt::Key_G, Qt::ControlModifier);
    QApplication::setActiveWindow(&Frames().GoToBox());
    // Starts 647 frames before the end, so F3 reaches the last frame without reading some two
    // thousand million records.
    Frames().GoToBox().FrameField().setText(QStringLiteral("2147483000"));
    QTest::keyClick(&Frames().GoToBox().FrameField(), Qt::Key_Return);
    QApplication::setActiveWindow(&Frames());
    ExpectAt(2147483000);
    Key(Qt::Key_F3);
    ExpectAt(kLast);
    EXPECT_EQ(Written(), "Frame 2147483647: 1:U pressed.");
    Key(Qt::Key_F3);
    ExpectAt(4);
    EXPECT_EQ(Written(), "Frame 4: 1:U pressed. Passed the end of the movie and went on from frame 1.");
    Key(Qt::Key_F3, Qt::ShiftModifier);
    ExpectAt(kLast);
    EXPECT_EQ(
        Written(),
        "Frame 2147483647: 1:U pressed. Passed the start of the movie and went on from its last frame.");
    // Find from the last frame looks at the last frame first.
    Find(FindKind::Pressed, 1, 1);
    ExpectAt(kLast);
    EXPECT_EQ(Written(), "Frame 2147483647: 1:U pressed.");
    // The last frame holds 1:U and so is no release; the search wraps to frame 3, the first one
    // without it.
    Find(FindKind::LetGo, 1, 1);
    ExpectAt(3);
    EXPECT_EQ(Written(), "Frame 3: 1:U let go. Passed the end of the movie and went on from frame 1.");
    // Frames 2 and 1 hold 1:U, so going back from 3 wraps, passes the last frame and stops at the
    // one before it.
    Key(Qt::Key_F3, Qt::ShiftModifier);
    ExpectAt(kLast - 1);
}

TEST_F(FramesFindTest, ALongSearchShowsItsProgressAndCancelMovesNothingAndSaysSo)
{
    constexpr std::int64_t kFrames = 3'000'000;
    Bytes movie = MovieOfFrames(kFrames);
    // No button is ever held, so a search for a press finds nothing to stop at and runs until it
    // is cancelled.
    for (std::int64_t frame = 1; frame <= kFrames; ++frame)
        RecordByte(movie, frame, 0) = RecordByte(movie, frame, 1) = RecordByte(movie, frame, 2) = 0xFF;
    Open(movie);
    ShowFrames();
    std::chrono::steady_clock::time_point now{};
    // A clock that gains a second at each reading makes the search seem slow, so the progress box
    // comes up without a real wait.
    QtChangeProgress progress{window, [&now] { return now += std::chrono::seconds(1); }};
    // The session keeps using this local object until the window's own progress is put back below,
    // which has to happen before the test ends.
    window.Session().SetProgress(&progress);
    // A result on the line, which a cancelled search must not leave standing.
    Find(FindKind::Released, 1, 5);
    ASSERT_EQ(Written(), "Frame 1: 1:A released.");
    std::string label;
    QWidget* over = nullptr;
    QPoint centre;
    QTimer watcher;
    // Find() does not return while the search runs, so Cancel must be clicked from within it. A
    // zero interval fires whenever the search lets events through.
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QProgressDialog* box = progress.Dialog();
        // The timer also fires before the box exists or is shown; those rounds leave it running
        // for the next.
        if (!box || !box->isVisible()) return;
        // Label, parent and place are copied before the click, as the box is gone once the search
        // has ended.
        label = box->findChild<QLabel*>()->text().toStdString();
        over = box->parentWidget();
        centre = box->frameGeometry().center();
        if (QPushButton* cancel = box->findChild<QPushButton*>()) QTest::mouseClick(cancel, Qt::LeftButton);
        watcher.stop();
    });
    watcher.start();
    Find(FindKind::Pressed, 1, 5);
    watcher.stop();
    window.Session().SetProgress(&window.Progress());
    EXPECT_TRUE(label.starts_with("Find 1:A pressed: ")) << label;
    EXPECT_TRUE(label.ends_with(" of 3000000 frames")) << label;
    // The progress was built on the main window, but the box must belong to the window the search
    // was started from.
    EXPECT_EQ(over, &Frames());
    EXPECT_LE((centre - Frames().frameGeometry().center()).manhattanLength(), 2)
        << "not centred over the window";
    EXPECT_EQ(progress.Dialog(), nullptr);
    EXPECT_EQ(Grid().FocusFrame(), 1);
    EXPECT_EQ(Written(), FramesMessages::kFindCancelledText);
}

}  // namespace
}  // namespace plix
