/*
 * Cancels long changes and reads of the Frames window while they run, then checks that nothing of
 * them stays in the file, the grid, the history or the clipboard. Each test opens a large movie,
 * gives the session the fixture's progress object and starts a zero-interval timer. The key or
 * header click that follows carries the whole command through before it returns; events handled
 * meanwhile let the timer find the progress box, record what it shows and click Cancel. The
 * records are checked once the command is back, when the box is already gone.
 */
#include "frames/tests/FramesWindowFixture.h"

#include "common/QtChangeProgress.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace plix {
namespace {

using testing::Bytes;
using testing::MovieOfFrames;

// Three chunks of the movie's bytes to keep and three to move for a Delete at its start.
constexpr std::int64_t kFrames = 1'000'000;

// The Frames window's changes, once the session shows their progress on
// `progress`: its clock finds a second gone at every look, so that its box
// comes up at once.
class FramesProgressTest : public testing::FramesWindowTest {
protected:
    void TearDown() override
    {
        // The session keeps a pointer to `progress`, a member of this class and so destroyed
        // before the window in the base class. The window's own progress goes back in first, so
        // that closing down cannot reach a dead object.
        window.Session().SetProgress(&window.Progress());
        FramesWindowTest::TearDown();
    }

    std::string UpCell(std::int64_t frame) { return Grid().CellText(frame, Column(1, 1)); }
    static std::string UpCellOf(const Bytes& movie, std::int64_t frame)
    {
        // Records of three bytes follow a 64-byte header and frames count from 1, so frame 100000
        // starts at 64 + 3 * 99999 = 300061. A clear bit means held: 0xFE has Up held, 0xFF has it
        // released.
        const bool held = (movie.at(static_cast<std::size_t>(64 + 3 * (frame - 1))) & 0x01) == 0;
        return "Frame " + std::to_string(frame) + ", player 1, Up " + (held ? "held" : "released");
    }

    // Declared before `progress`, whose clock advances it: members are built in this order and
    // destroyed in reverse, so the clock always has its time.
    std::chrono::steady_clock::time_point now{};
    QtChangeProgress progress{window, [this] { return now += std::chrono::seconds(1); }};
};

struct CancelCase {
    const char* name;
    // Cancel is clicked once the bar has passed this share of the change:
    // the old bytes come first, the frames move after them.
    double after;
};

class FramesCancelTest : public FramesProgressTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(FramesCancelTest, CancelStopsTheChangeAndLeavesTheMovieAsItWasAndItsUndoStepsAlone)
{
    Bytes movie = MovieOfFrames(kFrames);
    // Up is held in every third frame. The Delete moves rows by two, which is no multiple of
    // three, so a moved row can be told from one that stayed.
    for (std::int64_t frame = 1; frame <= kFrames; ++frame)
        RecordByte(movie, frame, 0) = frame % 3 ? 0xFF : 0xFE;
    Open(movie);
    ShowFrames();
    // One step before, which must stay the one to undo.
    EnterRange("7", "1");
    Click(Controls().cmdInsert);
    // The state to come back to is the file after the Insert, not the movie as opened.
    const Bytes before = OnDisk();
    ASSERT_NE(before, movie);
    // A copy, as the history is read again after the cancelled change and a reference would
    // compare it with itself.
    const std::vector<HistoryStep> steps = window.Session().HistorySteps();
    const std::size_t applied = window.Session().AppliedSteps();
    ASSERT_EQ(applied, 1u);
    EnterRange("1", "2");
    // Set after the Insert, so that the Delete is the change this box reports.
    window.Session().SetProgress(&progress);
    // What the grid shows far down: read while the change runs, they must not stay.
    const std::int64_t far = 100'000;

    // Filled in by the timer while the change runs and checked afterwards, because the box no
    // longer exists by then.
    struct Seen {
        bool shown = false;
        QWidget* parent = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        bool blocksTheWindows = false;
        std::string label;
        bool cancelButton = false;
    } seen;
    QTimer watcher;
    // A zero interval fires each time events are handled, so the box is looked at whenever the
    // change lets events through.
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QProgressDialog* box = progress.Dialog();
        // Looks that come too early leave the timer running for another try. With a share of 0.0 a
        // visible box at value 0 is enough; with 0.6 the bar must be past the kept bytes, which
        // end at about half.
        if (!box || !box->isVisible() || box->value() < GetParam().after * box->maximum()) return;
        seen.shown = true;
        seen.parent = box->parentWidget();
        seen.modality = box->windowModality();
        seen.blocksTheWindows = QApplication::activeModalWidget() == box;
        seen.label = box->findChild<QLabel*>()->text().toStdString();
        QPushButton* cancel = box->findChild<QPushButton*>();
        seen.cancelButton = cancel && cancel->isVisible();
        // The bar counts rows from 0, so 99999 brings frame 100000 to the top. repaint() draws at
        // once, where update() would wait, and so makes the grid read these rows in the middle of
        // the change.
        Grid().verticalScrollBar()->setValue(static_cast<int>(far - 1));
        Grid().viewport()->repaint();
        if (cancel) QTest::mouseClick(cancel, Qt::LeftButton);
        watcher.stop();
    });
    watcher.start();
    // Expected before the key is pressed, since the message comes up before keyClick returns.
    prompter.ExpectMessage(MovieMessages::kCancelledTitle,
                           MovieMessages::CancelledText("Delete frames 1 to 2", "The change"));
    QTest::keyClick(&Grid(), Qt::Key_Delete, Qt::ControlModifier);
    // Stops the timer also when no box came up and the lambda never did so itself.
    watcher.stop();

    ASSERT_TRUE(seen.shown) << "the progress box never came up";
    EXPECT_EQ(seen.parent, &Frames());
    EXPECT_EQ(seen.modality, Qt::WindowModal);
    EXPECT_TRUE(seen.blocksTheWindows);
    EXPECT_TRUE(seen.label.starts_with("Delete frames 1 to 2: ")) << seen.label;
    // The total counts both halves of the work: 1000000 frames to keep and the 999998 behind the
    // deleted two to move.
    EXPECT_TRUE(seen.label.ends_with(" of 1999998 frames")) << seen.label;
    EXPECT_TRUE(seen.cancelButton);
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(progress.Dialog(), nullptr) << "the box outlived the change";

    EXPECT_EQ(OnDisk(), before);
    EXPECT_EQ(Grid().FrameCount(), kFrames);
    // Three rows in a row cover the whole held pattern. Had the moved rows stayed, row 100002
    // would show frame 100004, released, instead of its own, held.
    for (std::int64_t frame = far; frame < far + 3; ++frame)
        EXPECT_EQ(UpCell(frame), UpCellOf(before, frame));
    EXPECT_EQ(Controls().txtStart->text().toStdString(), "1");
    EXPECT_EQ(Controls().txtDuration->text().toStdString(), "2");
    EXPECT_EQ(Controls().lblFrame[3]->text().toStdString(), MovieMessages::MovieLengthText(kFrames));
    const std::vector<HistoryStep>& history = window.Session().HistorySteps();
    // A cancelled change is no step, whenever it stopped: not even one to redo.
    ASSERT_EQ(history.size(), steps.size());
    // The sizes were asserted equal just above, which std::equal needs when it is given no end for
    // the second range.
    EXPECT_TRUE(std::equal(steps.begin(), steps.end(), history.begin()));
    EXPECT_EQ(window.Session().AppliedSteps(), applied);
    EXPECT_EQ(Controls().mnuUndo->text().toStdString(), "&Undo Insert into frames 7 to 7");
    EXPECT_FALSE(Controls().mnuRedo->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Points, FramesCancelTest,
                         ::testing::Values(CancelCase{"WhileTheOldBytesAreKept", 0.0},
                                           CancelCase{"WhileTheFramesMove", 0.6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FramesProgressTest, CancelWhileAHeaderClickReadsToDecideChangesNothingAndSaysNothingMore)
{
    // Up of player 1 held in every frame: the click reads them all, in three rounds, before it releases.
    constexpr std::int64_t kLong = 3'000'000;
    Bytes movie = MovieOfFrames(kLong);
    for (std::int64_t frame = 1; frame <= kLong; ++frame) RecordByte(movie, frame, 0) = 0xFE;
    Open(movie);
    ShowFrames();
    EnterRange("1", std::to_string(kLong));
    // From here on the reading itself reports progress, before it is known whether the click will
    // hold or release.
    window.Session().SetProgress(&progress);
    // Kept to show that the cancelled click writes no new line under the grid.
    const std::string written = Written();

    struct Seen {
        bool shown = false;
        QWidget* parent = nullptr;
        std::string title;
        std::string label;
        bool cancelButton = false;
    } seen;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QProgressDialog* box = progress.Dialog();
        if (!box || !box->isVisible()) return;
        seen.shown = true;
        seen.parent = box->parentWidget();
        seen.title = box->windowTitle().toStdString();
        seen.label = box->findChild<QLabel*>()->text().toStdString();
        QPushButton* cancel = box->findChild<QPushButton*>();
        seen.cancelButton = cancel && cancel->isVisible();
        if (cancel) QTest::mouseClick(cancel, Qt::LeftButton);
        watcher.stop();
    });
    watcher.start();
    ClickHeader(Column(1, 1));
    watcher.stop();

    ASSERT_TRUE(seen.shown) << "no progress while it read";
    EXPECT_EQ(seen.parent, &Frames());
    // The title names both outcomes because the frames read so far do not settle which one it will
    // be.
    EXPECT_EQ(seen.title, "Hold or release ^ of player 1 in frames 1 to 3000000");
    // Cancelled after the first of three rounds.
    EXPECT_EQ(seen.label, "Hold or release ^ of player 1 in frames 1 to 3000000: 1398101 of 3000000 frames");
    EXPECT_TRUE(seen.cancelButton);
    EXPECT_EQ(progress.Dialog(), nullptr) << "the box outlived the click";
    // No message was expected from the prompter and no byte may differ: the click was stopped
    // while it still only read.
    EXPECT_EQ(OnDisk(), movie);
    EXPECT_TRUE(window.Session().HistorySteps().empty());
    EXPECT_FALSE(Controls().mnuUndo->isEnabled());
    EXPECT_EQ(Written(), written);

    // Let through, the same click releases Up in every frame.
    ClickHeader(Column(1, 1));
    // The timer is stopped by now, so nothing cancels the second click. All frames had Up held,
    // hence 0xFF in each.
    for (std::int64_t frame = 1; frame <= kLong; ++frame) RecordByte(movie, frame, 0) = 0xFF;
    EXPECT_TRUE(OnDisk() == movie) << "Up was not released in every frame";
    // With the reading finished the step is named for what was done, Release, and no longer for
    // the choice.
    EXPECT_EQ(Controls().mnuUndo->text().toStdString(), "&Undo Release ^ of player 1 in frames 1 to 3000000");
}

// A long Copy reads the movie in rounds with progress and Cancel, as a
// change does; cancelled, the clipboard stays as it was, and a Cut then
// clears nothing.
TEST_F(FramesProgressTest, CancelWhileACopyReadsLeavesTheClipboardAsItWasAndACutClearsNothing)
{
    // Read in rounds of 4096 frames, this takes five: four full ones reach 16384 and the last
    // reads the other 3616.
    constexpr std::int64_t kCopied = 20'000;
    Bytes movie = MovieOfFrames(kCopied);
    for (std::int64_t frame = 1; frame <= kCopied; ++frame) {
        RecordByte(movie, frame, 0) = 0xFE;
        RecordByte(movie, frame, 1) = 0xFF;
        RecordByte(movie, frame, 2) = 0xFF;
    }
    Open(movie);
    ShowFrames();
    EnterRange("1", std::to_string(kCopied));
    window.Session().SetProgress(&progress);
    QGuiApplication::clipboard()->setText(QStringLiteral("as it was"));

    struct Seen {
        // A count and not a flag, so that a second box with another title, such as one for
        // clearing, would show up as 2.
        int shown = 0;
        QWidget* parent = nullptr;
        std::string title;
        std::string label;
        bool cancelButton = false;
    } seen;
    bool cancel = true;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QProgressDialog* box = progress.Dialog();
        // A title already recorded means the same box, which is neither counted nor clicked again.
        // Resetting `seen` empties the title and makes the timer ready for the next command.
        if (!box || !box->isVisible() || box->windowTitle().toStdString() == seen.title) return;
        ++seen.shown;
        seen.parent = box->parentWidget();
        seen.title = box->windowTitle().toStdString();
        seen.label = box->findChild<QLabel*>()->text().toStdString();
        QPushButton* button = box->findChild<QPushButton*>();
        seen.cancelButton = button && button->isVisible();
        if (button && cancel) QTest::mouseClick(button, Qt::LeftButton);
    });
    watcher.start();
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_X}) {
        SCOPED_TRACE(key == Qt::Key_C ? "Copy" : "Cut");
        seen = {};
        // The keys are window shortcuts, which Qt gives to the active window. The box of the pass
        // before may have taken that place, so it is handed back here.
        QApplication::setActiveWindow(&Frames());
        QTest::keyClick(&Grid(), key, Qt::ControlModifier);
        ASSERT_EQ(seen.shown, 1) << "no progress while it read";
        EXPECT_EQ(seen.parent, &Frames());
        // Cut shows the same title as Copy, because it is stopped in its copying part before it
        // clears anything.
        EXPECT_EQ(seen.title, "Copy frames 1 to 20000");
        // Cancelled after the first round.
        EXPECT_EQ(seen.label, "Copy frames 1 to 20000: 4096 of 20000 frames");
        EXPECT_TRUE(seen.cancelButton);
        EXPECT_EQ(progress.Dialog(), nullptr) << "the box outlived the copy";
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "as it was");
        EXPECT_EQ(OnDisk(), movie);
        EXPECT_FALSE(Controls().mnuUndo->isEnabled());
    }

    // Let through, the whole selection is on the clipboard.
    cancel = false;
    seen = {};
    QApplication::setActiveWindow(&Frames());
    QTest::keyClick(&Grid(), Qt::Key_C, Qt::ControlModifier);
    watcher.stop();
    EXPECT_EQ(seen.shown, 1);
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    // Each frame is one line ending in a newline, the last one too, so the newlines number the
    // frames.
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), kCopied);
    // Numbers are padded to six places and each byte takes eight characters; U stands for the
    // clear lowest bit of 0xFE.
    EXPECT_TRUE(copied.starts_with("     1|U.......|........|........\n")) << copied.substr(0, 40);
    EXPECT_TRUE(copied.ends_with(" 20000|U.......|........|........\n"));
}

}  // namespace
}  // namespace plix
