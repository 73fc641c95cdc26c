// Under a real X server and a window manager that adds a title bar, each
// window's outer frame lands centred, to the pixel, the first time it shows.
#include "app/MainControls.h"
#include "app/frmInputEdit.h"
#include "tests/support/WindowDriver.h"
#include "tests/windowmanager/WindowManagerTest.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QPushButton>

#include <functional>

namespace plix {
namespace {

using testing::Centred;
using testing::WindowManagerTest;

TEST_F(WindowManagerTest, MainWindowStartsCentredOnTheScreen)
{
    // Shown here, so the frame is watched from its first showing on.
    testing::WindowDriver<> driver(testing::ShowWindow::No);
    frmInputEdit& window = driver.window;
    window.show();
    const QRect frame = Settled(X11().WatchFrame(window.winId()), &window);
    EXPECT_EQ(frame.topLeft(), Centred(frame.size(), QRect(QPoint(0, 0), X11().ScreenSize())));
}

TEST_F(WindowManagerTest, AboutAndTheChooserAreCentredOverTheMainWindow)
{
    // The real chooser, not a scripted one.
    frmInputEdit window(&prompter, nullptr);
    window.show();
    const QRect owner = Settled(X11().WatchFrame(window.winId()), &window);
    const struct {
        const char* window;
        std::function<void()> open;
    } cases[] = {
        {"About", [&] { window.Controls().mnuAbout->trigger(); }},
        {"the file chooser", [&] { window.Controls().cmdOpen->click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const QRect frame = Settled(FramesOfModal(c.open));
        EXPECT_EQ(frame.topLeft(), Centred(frame.size(), owner));
    }
}

}  // namespace
}  // namespace plix
