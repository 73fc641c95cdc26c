/*
 * Tests the About window through simulated keys and window calls, and the program's picture
 * through its pixels. The window tests that press keys first show it and wait for the keyboard,
 * because focus and the default button matter only in an active window. DrawAppPicture is called
 * directly at several sizes and needs no window.
 */
#include "dialogs/AppPicture.h"
#include "dialogs/frmAbout.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace plix {
namespace {

// Shows the window as the user gets it and waits until it has the keyboard.
void ShowActive(frmAbout& about)
{
    about.show();
    // A failed ASSERT leaves this helper but not the test that called it, which goes on with its
    // own checks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
}

QWidget* KeyTarget(QWidget& window)
{
    // QTest sends a key straight to the widget it is given, so the focused one is chosen, as for a
    // real keyboard. Before any widget has focus the window itself takes the key.
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : &window;
}

TEST(frmAboutTest, EnterAtOnceClosesThroughOK)
{
    frmAbout about;
    ShowActive(about);
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), ok);
    EXPECT_TRUE(ok->isDefault());
    QTest::keyClick(KeyTarget(about), Qt::Key_Return);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST(frmAboutTest, EscapeLeavesItOpenWhereverTheFocusIs)
{
    frmAbout about;
    ShowActive(about);
    QTest::keyClick(KeyTarget(about), Qt::Key_Escape);
    EXPECT_TRUE(about.isVisible()) << "Escape closed the window";
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_TRUE(about.isVisible()) << "Escape on the window itself closed it";
    // Shows that the window still obeys the keyboard, so Escape was ignored and the keys were not
    // simply lost.
    QTest::keyClick(KeyTarget(about), Qt::Key_Enter);
    EXPECT_FALSE(about.isVisible()) << "keypad Enter did not close it";
}

TEST(frmAboutTest, TitleBarCloseEndsTheWindow)
{
    frmAbout about;
    ShowActive(about);
    // close() returns false when the window refuses, so ignoring Escape must not be done by
    // refusing to close at all.
    EXPECT_TRUE(about.close());
    EXPECT_FALSE(about.isVisible());
}

TEST(frmAboutTest, FixedSizeWithoutMinimiseOrMaximise)
{
    frmAbout about;
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    const Qt::WindowFlags flags = about.windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
}

TEST(frmAboutTest, ShowsThePictureAtItsOwnSize)
{
    frmAbout about;
    auto* image = about.findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(image, nullptr);
    const QPixmap picture = image->pixmap();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(77, 80));
}

TEST(AppPictureTest, DrawsA24BitPictureAtAnySize)
{
    struct Case {
        const char* fault;
        QSize size;
    };
    const Case cases[] = {
        {"the About picture is not 77 x 80", QSize(77, 80)},
        {"a small icon loses the drawing", QSize(16, 16)},
        {"a large icon is not scaled", QSize(256, 256)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fault);
        const QImage picture = DrawAppPicture(test.size);
        ASSERT_EQ(picture.size(), test.size);
        EXPECT_EQ(picture.format(), QImage::Format_RGB888);
        EXPECT_EQ(picture.depth(), 24);
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));
        }
        // Counts distinct colours over all pixels; a blank or single-colour fill would give one.
        EXPECT_GE(colours.size(), 5) << "not a drawing";
        // The film strip and the pad's body are there at every size.
        EXPECT_TRUE(colours.contains(qRgb(0, 0, 0)));
        EXPECT_TRUE(colours.contains(qRgb(255, 255, 255)));
        EXPECT_TRUE(colours.contains(qRgb(0x00, 0x40, 0xB0)));
    }
}

TEST(AppPictureTest, EmptySizeGivesNoPicture)
{
    // One side of zero is enough to make a size empty, even with the other at 80.
    EXPECT_TRUE(DrawAppPicture(QSize(0, 80)).isNull());
    EXPECT_TRUE(DrawAppPicture(QSize(-1, -1)).isNull());
}

}  // namespace
}  // namespace plix
