/*
 * Checks real windows by what the window manager did to them, reading frame rectangles through
 * m_x11 and title bar pixels from grabs of the primary screen. Waiting is done by pumping Qt's
 * event loop up to a deadline, so the windows under test keep working meanwhile. Failures are
 * mostly recorded without stopping the test, and the helpers then return an empty or zero result
 * that callers have to allow for.
 */
#include "tests/windowmanager/WindowManagerTest.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace plix::testing {
namespace {

// Handles events between short sleeps, since a plain sleep would leave focus changes and title
// updates unprocessed.
void Pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
}

QImage Grab(const QRect& area)
{
    // Window 0 means the whole screen, which takes in the frame outside Qt's own widget. The fixed
    // format lets two grabs be compared pixel by pixel.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Waits for the window manager to redraw `area` after a change: until it
// differs from `before`, then a little longer so the redraw is complete.
QImage GrabChanged(const QRect& area, const QImage& before)
{
    QElapsedTimer clock;
    // With no change within two seconds the unchanged picture is returned, which DifferingWidth
    // then measures as 0.
    clock.start();
    while (clock.elapsed() < 2000 && Grab(area) == before) Pause(10);
    Pause(100);
    return Grab(area);
}

// The width of the span of columns in which the two images differ.
int DifferingWidth(const QImage& a, const QImage& b)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < a.width(); ++x) {
        for (int y = 0; y < a.height(); ++y) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    // Both ends count, as do gaps between letters: first 12 and last 40 give 29.
    return first < 0 ? 0 : last - first + 1;
}

}  // namespace

void WindowManagerTest::SetUp()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X11 platform, not " << QGuiApplication::platformName().toStdString();
    if (!m_x11.Connected()) GTEST_SKIP() << "no X server to connect to";
}

void WindowManagerTest::WithModal(const std::function<void()>& open,
                                  const std::function<void(QDialog&)>& lookup)
{
    bool seen = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    // `open` blocks in the dialog's own event loop, so only a timer running there can reach the
    // dialog.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal && !seen) {
            // Set before `lookup`, which may pump events itself (DrawnTitleWidth does) and let
            // this timer fire again inside it.
            seen = true;
            lookup(*modal);
            modal->reject();
        } else if (clock.elapsed() > 10000) {
            poll.stop();
            if (modal) modal->reject();
        }
    });
    poll.start(1);
    open();
    if (!seen) ADD_FAILURE() << "no modal window came up";
}

std::vector<QRect> WindowManagerTest::FramesOfModal(const std::function<void()>& open) const
{
    std::vector<QRect> frames;
    WithModal(open, [&](QDialog& dialog) { frames = m_x11.WatchFrame(dialog.winId()); });
    return frames;
}

QRect WindowManagerTest::Settled(const std::vector<QRect>& frames, const QWidget* inner)
{
    if (frames.empty()) {
        ADD_FAILURE() << "the window was never framed by the window manager";
        return {};
    }
    EXPECT_EQ(frames.size(), 1u) << "the window moved after it was shown";
    if (inner) {
        EXPECT_GT(frames.back().height(), inner->height() + 10) << "no title bar drawn";
    }
    return frames.back();
}

int WindowManagerTest::DrawnTitleWidth(QWidget& window) const
{
    const QRect frame = Settled(m_x11.WatchFrame(window.winId()));
    // A change of focus between the two grabs would repaint the whole bar.
    QElapsedTimer clock;
    clock.start();
    while (!window.isActiveWindow() && clock.elapsed() < 2000) Pause(10);
    Pause(100);
    const std::optional<QRect> inner = m_x11.Inner(window.winId());
    if (frame.isEmpty() || !inner || inner->top() <= frame.top()) {
        ADD_FAILURE() << "no title bar to read";
        return 0;
    }
    // The strip above the client: a frame top of 50 and a client top of 74 give a bar 24 high.
    const QRect bar(frame.left(), frame.top(), frame.width(), inner->top() - frame.top());
    const QImage titled = Grab(bar);
    const QString title = window.windowTitle();
    // A space, not nothing: some window managers draw a stand-in for no title.
    window.setWindowTitle(QStringLiteral(" "));
    const QImage blank = GrabChanged(bar, titled);
    window.setWindowTitle(title);
    // The picture is dropped; the call waits until the restored title is drawn.
    GrabChanged(bar, blank);
    EXPECT_EQ(m_x11.OuterFrame(window.winId()), frame) << "the frame changed with the title";
    return DifferingWidth(titled, blank);
}

}  // namespace plix::testing
