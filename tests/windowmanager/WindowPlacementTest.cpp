// Under a real X server and a window manager that adds a title bar, each
// window's outer frame lands centred, to the pixel, the first time it shows.
#include "app/MainControls.h"
#include "app/MovieCommands.h"
#include "app/ViewCommands.h"
#include "app/frmInputEdit.h"
#include "frames/frmFrames.h"
#include "session/MovieSession.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowDriver.h"
#include "tests/windowmanager/WindowManagerTest.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QPushButton>
#include <QSettings>

#include <algorithm>
#include <functional>
#include <optional>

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

TEST_F(WindowManagerTest, CompareChoosesOverTheFramesWindowCentredOnIt)
{
    const testing::TempDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(settingsDir.Path()));
    const testing::TempDir dir;
    // The real chooser, not a scripted one; the movie opened by its name.
    frmInputEdit window(&prompter, nullptr);
    window.show();
    (void)Settled(X11().WatchFrame(window.winId()), &window);
    const std::string path = dir.Write("movie.pxr", testing::MovieOfFrames(30));
    window.Movie().OpenMoviePath(path);
    ASSERT_TRUE(window.Session().IsOpen());
    window.Controls().mnuFrames->trigger();
    frmFrames* frames = window.View().Frames();
    ASSERT_NE(frames, nullptr);
    const QRect owner = Settled(X11().WatchFrame(frames->winId()), frames);
    QAction* compare = frames->findChild<QAction*>(QStringLiteral("mnuCompare"));
    ASSERT_NE(compare, nullptr);
    const QRect chooser = Settled(FramesOfModal([&] { compare->trigger(); }));
    EXPECT_EQ(chooser.topLeft(), Centred(chooser.size(), owner)) << "not centred over the Frames window";
    frames->close();
}

TEST_F(WindowManagerTest, TheFramesWindowOpensWithItsTitleBarAndFrameWhollyOnTheScreen)
{
    const testing::TempDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(settingsDir.Path()));
    const QRect screen(QPoint(0, 0), X11().ScreenSize());
    const struct {
        const char* opening;
        std::optional<QRect> remembered;
    } cases[] = {
        {"the first", std::nullopt},
        {"one remembered larger than the screen",
         QRect(-50, -40, screen.width() + 200, screen.height() + 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opening);
        QSettings settings(QString::fromLatin1(frmFrames::kSettingsOrganization),
                           QString::fromLatin1(frmFrames::kSettingsApplication));
        settings.remove(QString::fromLatin1(frmFrames::kGeometryKey));
        if (c.remembered) {
            QWidget before;
            before.setGeometry(*c.remembered);
            settings.setValue(QString::fromLatin1(frmFrames::kGeometryKey), before.saveGeometry());
        }
        settings.sync();
        testing::WindowDriver<> driver(testing::ShowWindow::No);
        driver.window.show();
        const QRect main = Settled(X11().WatchFrame(driver.window.winId()), &driver.window);
        driver.OpenMovie(testing::MovieOfFrames(1000));
        driver.Trigger(driver.Controls().mnuFrames);
        frmFrames* frames = driver.window.View().Frames();
        ASSERT_NE(frames, nullptr);
        const QRect frame = Settled(X11().WatchFrame(frames->winId()), frames);
        EXPECT_TRUE(screen.contains(frame)) << "the frame reaches off the screen";
        if (c.remembered) {
            EXPECT_EQ(frame, screen);
        } else {
            // Too wide for either side of the centred main window: level with it, against the left edge,
            // as far up as its height (which the fonts decide) needs to stay on the screen.
            EXPECT_EQ(frame.topLeft(), QPoint(0, std::min(main.top(), screen.bottom() + 1 - frame.height())));
        }
        frames->close();
    }
}

}  // namespace
}  // namespace plix
