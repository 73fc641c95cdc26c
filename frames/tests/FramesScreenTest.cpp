// The Frames window on a screen that holds less than it would like: ctest
// runs these on a 1920 by 1080 screen at twice the scale, 960 by 540.
#include "frames/tests/FramesWindowFixture.h"
#include "tests/support/GeometryPrinting.h"

#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

#include <optional>

namespace plix {
namespace {

const QRect kScreen(0, 0, 960, 540);

struct ScreenCase {
    const char* name;
    QPoint main;                      // where the main window's frame is put
    std::optional<QRect> remembered;  // the window's geometry from the last run
    // The Frames window's outer frame; a first opening's width is what the
    // fonts make it, so there only its height and the edge it keeps to count.
    QRect frame;
    enum class Width { Exact, Natural } width = Width::Exact;

    friend void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }
};

class FramesScreenTest : public testing::FramesWindowTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override
    {
        FramesWindowTest::SetUp();
        ASSERT_EQ(window.screen()->availableGeometry(), kScreen)
            << "run through ctest, which gives these tests their screen";
    }

    static bool OnScreen(const QWidget& widget)
    {
        return kScreen.contains(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()));
    }
};

TEST_P(FramesScreenTest, OpensWhollyOnTheScreenCoveringTheMainWindowOnlyWhereItMust)
{
    const ScreenCase& c = GetParam();
    if (c.remembered) {
        // What the window keeps of itself, as a window there would have kept it.
        QWidget before;
        before.setGeometry(*c.remembered);
        QSettings settings(QString::fromLatin1(frmFrames::kSettingsOrganization),
                           QString::fromLatin1(frmFrames::kSettingsApplication));
        settings.setValue(QString::fromLatin1(frmFrames::kGeometryKey), before.saveGeometry());
    }
    window.move(c.main);
    ASSERT_EQ(window.frameGeometry().topLeft(), c.main);
    Open(testing::MovieOfFrames(1000));
    Trigger(Controls().mnuFrames);
    ASSERT_NE(window.View().Frames(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frames()));

    const QRect frame = Frames().frameGeometry();
    if (c.width == ScreenCase::Width::Exact) {
        EXPECT_EQ(frame, c.frame);
    } else {
        EXPECT_EQ(frame.top(), c.frame.top());
        EXPECT_EQ(frame.height(), c.frame.height());
        EXPECT_LT(frame.width(), kScreen.width()) << "the window fits beside the main window";
        // Flush with the edge away from the main window, covering it only where it must.
        if (c.frame.left() == 0)
            EXPECT_EQ(frame.left(), 0);
        else
            EXPECT_EQ(frame.right(), kScreen.right());
    }
    // The lines under the grid and the scroll bars are in sight.
    EXPECT_TRUE(OnScreen(Frames().Written()));
    EXPECT_TRUE(OnScreen(*Grid().verticalScrollBar()));
    EXPECT_TRUE(OnScreen(*Grid().horizontalScrollBar()) || !Grid().horizontalScrollBar()->isVisible());
}

// The window would be about 838 by 602 with its frame (its width follows the fonts); the main window is
// 480 by 337.
INSTANTIATE_TEST_SUITE_P(
    Cases, FramesScreenTest,
    ::testing::Values(ScreenCase{"FirstOpeningBesideAMainWindowAtTheLeft", QPoint(0, 100), std::nullopt,
                                 QRect(122, 0, 838, 540), ScreenCase::Width::Natural},
                      ScreenCase{"FirstOpeningBesideAMainWindowAtTheRight", QPoint(480, 100), std::nullopt,
                                 QRect(0, 0, 838, 540), ScreenCase::Width::Natural},
                      ScreenCase{"RememberedOffTheScreenAndLargerThanIt", QPoint(0, 100),
                                 QRect(1200, 900, 1000, 700), QRect(0, 0, 960, 540)},
                      ScreenCase{"RememberedPartlyOffTheScreenOpensBesideTheMainWindow", QPoint(0, 100),
                                 QRect(800, 400, 400, 300), QRect(480, 100, 402, 302)},
                      ScreenCase{"RememberedWhollyOnTheScreenStays", QPoint(0, 100),
                                 QRect(300, 200, 400, 300), QRect(299, 199, 402, 302)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plix
