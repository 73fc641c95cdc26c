/*
 * Drives a progress box through Begin, Advance and End, with a clock that moves only when a test
 * adds to it, so the half-second delay is checked without waiting. Advance both updates the box
 * and reports whether the change may go on. The cases cover when the box appears, how counts map
 * to the bar, how Cancel and Escape act, and which window becomes its parent.
 */
#include "common/QtChangeProgress.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace plix {
namespace {

using namespace std::chrono_literals;

// A progress display on a clock the test moves, over a window of its own.
class QtChangeProgressTest : public ::testing::Test {
protected:
    // The active window decides the box's parent, so each test waits until owner really is active.
    void SetUp() override
    {
        owner.show();
        QApplication::setActiveWindow(&owner);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    }

    std::string Label() const
    {
        const QLabel* label = progress.Dialog()->findChild<QLabel*>();
        return label ? label->text().toStdString() : "(no label)";
    }
    QPushButton* CancelButton() const { return progress.Dialog()->findChild<QPushButton*>(); }

    QWidget fallback;
    QWidget owner;
    // Declared before progress, whose clock reads it through the captured this, so it outlives
    // progress.
    std::chrono::steady_clock::time_point now{};
    QtChangeProgress progress{fallback, [this] { return now; }};
};

TEST_F(QtChangeProgressTest, ComesUpOverTheActiveWindowOnlyOnceTheChangeHasRunHalfASecond)
{
    progress.Begin("Delete frames 1 to 5", 3000, true);
    // One millisecond short of the limit; the next step lands on exactly 500 ms, which is enough.
    now += 499ms;
    EXPECT_TRUE(progress.Advance(1000));
    EXPECT_EQ(progress.Dialog(), nullptr) << "a change shorter than half a second showed a box";

    now += 1ms;
    EXPECT_TRUE(progress.Advance(1500));
    ASSERT_NE(progress.Dialog(), nullptr);
    QProgressDialog& box = *progress.Dialog();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.parentWidget(), &owner);
    EXPECT_EQ(box.windowModality(), Qt::WindowModal);
    EXPECT_EQ(Label(), "Delete frames 1 to 5: 1500 of 3000 frames");
    // 1500 of 3000 is half, compared by doubling so that the test does not depend on the bar's own
    // range.
    EXPECT_EQ(box.value() * 2, box.maximum());
    ASSERT_NE(CancelButton(), nullptr);
    EXPECT_TRUE(CancelButton()->isVisible());

    // The whole count, larger than an int, still fills the bar in step.
    EXPECT_TRUE(progress.Advance(3000));
    EXPECT_EQ(Label(), "Delete frames 1 to 5: 3000 of 3000 frames");
    EXPECT_EQ(box.value(), box.maximum());
    EXPECT_TRUE(box.isVisible()) << "the box went before the change was over";
    progress.End();
    EXPECT_EQ(progress.Dialog(), nullptr);

    // The next change starts its own half second.
    progress.Begin("Clone frames 1 to 5", 5'000'000'000, true);
    // 400 ms and then 100 ms make 500 only when counted from the second Begin; time left over from
    // the first change would bring the box up too early.
    now += 400ms;
    EXPECT_TRUE(progress.Advance(1));
    EXPECT_EQ(progress.Dialog(), nullptr);
    now += 100ms;
    // Both counts exceed a 32-bit int, the type of the bar's value, so they must be scaled down to
    // it.
    EXPECT_TRUE(progress.Advance(2'500'000'000));
    ASSERT_NE(progress.Dialog(), nullptr);
    EXPECT_EQ(Label(), "Clone frames 1 to 5: 2500000000 of 5000000000 frames");
    EXPECT_EQ(progress.Dialog()->value() * 2, progress.Dialog()->maximum());
    progress.End();
}

TEST_F(QtChangeProgressTest, CancelOrEscapeStopsACancellableChange)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        progress.Begin("Insert 10 blank frames at frame 1", 100, true);
        now += 1s;
        // On the second pass this also shows that Begin has cleared the cancel of the first.
        ASSERT_TRUE(progress.Advance(10));
        ASSERT_NE(progress.Dialog(), nullptr);
        if (escape)
            QTest::keyClick(progress.Dialog(), Qt::Key_Escape);
        else
            QTest::mouseClick(CancelButton(), Qt::LeftButton);
        EXPECT_FALSE(progress.Advance(20));
        // The refusal lasts until End, even if a caller asks again.
        EXPECT_FALSE(progress.Advance(30)) << "the change went on after Cancel";
        progress.End();
        EXPECT_EQ(progress.Dialog(), nullptr);
    }
}

TEST_F(QtChangeProgressTest, AChangeThatCannotStopHasNoCancelAndKeepsItsBoxUp)
{
    progress.Begin("Undo", 100, false);
    now += 1s;
    ASSERT_TRUE(progress.Advance(10));
    ASSERT_NE(progress.Dialog(), nullptr);
    EXPECT_EQ(CancelButton(), nullptr);
    QTest::keyClick(progress.Dialog(), Qt::Key_Escape);
    // Closing the box directly is a second way out besides Escape, and must fail as well.
    progress.Dialog()->close();
    EXPECT_TRUE(progress.Dialog()->isVisible()) << "the box went while the windows must stay blocked";
    EXPECT_TRUE(progress.Advance(20));
    progress.End();
}

TEST_F(QtChangeProgressTest, AWindowThatSaysItActedIsShownOverWhicheverIsActive)
{
    QWidget other;
    // Runs one whole change and returns the box's parent, read before End because the box is gone
    // afterwards.
    const auto parentOfTheBox = [&] {
        progress.Begin("Insert 10 blank frames at frame 1", 100, true);
        now += 1s;
        EXPECT_TRUE(progress.Advance(1));
        QWidget* parent = progress.Dialog() ? progress.Dialog()->parentWidget() : nullptr;
        progress.End();
        return parent;
    };
    {
        // Names other as the parent for this scope alone, although owner was the window made
        // active.
        const QtChangeProgress::Over over(other);
        EXPECT_EQ(parentOfTheBox(), &other);
    }
    // What the window manager does when the box goes.
    QApplication::setActiveWindow(&owner);
    EXPECT_EQ(parentOfTheBox(), &owner) << "the window named for one command stayed named";

    // With no window of the program active, over the one it was given.
    owner.hide();
    // With owner hidden and nothing active, fallback is the one candidate left, though it was
    // never shown.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(parentOfTheBox(), &fallback);
}

}  // namespace
}  // namespace plix
