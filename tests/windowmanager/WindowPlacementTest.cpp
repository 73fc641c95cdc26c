// Under a real X server and a window manager that adds a title bar, each
// window's outer frame lands centred, to the pixel, the first time it shows.
#include "app/MainControls.h"
#include "app/frmInputEdit.h"
#include "tests/support/ScriptedFilePicker.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/windowmanager/X11Frames.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

namespace plix {
namespace {

using testing::Centred;
using testing::X11Frames;

// Runs `open`, which shows a modal window and waits in it; watches that
// window's frame until it settles, then closes it. A window that never comes
// up leaves the result empty; one still up at the deadline is closed so the
// test fails instead of hanging.
std::vector<QRect> FramesOfModal(const X11Frames& x11, const std::function<void()>& open)
{
    std::vector<QRect> frames;
    bool seen = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal && !seen) {
            seen = true;
            frames = x11.WatchFrame(modal->winId());
            modal->reject();
        } else if (clock.elapsed() > 10000) {
            poll.stop();
            if (modal) modal->reject();
        }
    });
    poll.start(1);
    open();
    return frames;
}

class WindowPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the X11 platform, not " << QGuiApplication::platformName().toStdString();
        if (!x11.Connected()) GTEST_SKIP() << "no X server to connect to";
    }

    // The settled frame must be where the first one was, with a title bar.
    static QRect Settled(const std::vector<QRect>& frames, const QWidget* inner = nullptr)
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

    X11Frames x11;
    testing::ScriptedPrompter prompter;
};

TEST_F(WindowPlacementTest, MainWindowStartsCentredOnTheScreen)
{
    testing::ScriptedFilePicker picker(prompter);
    frmInputEdit window(&prompter, &picker);
    window.show();
    const QRect frame = Settled(x11.WatchFrame(window.winId()), &window);
    EXPECT_EQ(frame.topLeft(), Centred(frame.size(), QRect(QPoint(0, 0), x11.ScreenSize())));
}

TEST_F(WindowPlacementTest, AboutAndTheChooserAreCentredOverTheMainWindow)
{
    // The real chooser, not a scripted one.
    frmInputEdit window(&prompter, nullptr);
    window.show();
    const QRect owner = Settled(x11.WatchFrame(window.winId()), &window);
    const struct {
        const char* window;
        std::function<void()> open;
    } cases[] = {
        {"About", [&] { window.Controls().mnuAbout->trigger(); }},
        {"the file chooser", [&] { window.Controls().cmdOpen->click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const QRect frame = Settled(FramesOfModal(x11, c.open));
        EXPECT_EQ(frame.topLeft(), Centred(frame.size(), owner));
    }
}

}  // namespace
}  // namespace plix
