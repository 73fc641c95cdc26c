/*
 * Exercises the pattern labels, grid lines and label area as live Qt widgets. QTest sends the
 * mouse events, a signal spy counts what a label reports, and a counting parent shows whether a
 * press went further than the label. Line ends are given in twips, 15 to a pixel, and checked as
 * pixel geometry. The last test looks labels and lines up by index, including indexes that must
 * throw.
 */
#include "pattern/GridLine.h"
#include "pattern/PatternArea.h"
#include "pattern/PatternLabel.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <set>
#include <stdexcept>

namespace plix {
namespace {

// A parent that counts the presses that reach it.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    // Qt also brings a child's press here when the child leaves it ignored, which is how a leak
    // past the label gets counted.
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

TEST(PatternLabelTest, AnyButtonAndModifierReportsTheIndexOnceAndStopsThere)
{
    struct Case {
        const char* fault;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"left press ignored", Qt::LeftButton, Qt::NoModifier},
        {"right press ignored", Qt::RightButton, Qt::NoModifier},
        {"middle press ignored", Qt::MiddleButton, Qt::NoModifier},
        {"shifted press ignored", Qt::LeftButton, Qt::ShiftModifier},
        {"control press ignored", Qt::RightButton, Qt::ControlModifier},
        {"alt press ignored", Qt::MiddleButton, Qt::AltModifier | Qt::ShiftModifier},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fault);
        PressCounter parent;
        // Declared after its parent so that it is destroyed first; a parent destroyed earlier
        // would delete this stack object as its child.
        PatternLabel label(27, &parent);
        label.resize(25, 31);
        QSignalSpy pressed(&label, &PatternLabel::Pressed);
        QTest::mousePress(&label, test.button, test.modifiers, QPoint(5, 5));
        // An ASSERT, since at(0) below needs a recorded signal.
        ASSERT_EQ(pressed.count(), 1);
        EXPECT_EQ(pressed.at(0).at(0).toInt(), 27);
        EXPECT_EQ(parent.presses, 0) << "the press went on to the window";
        QTest::mouseMove(&label, QPoint(10, 10));
        QTest::mouseRelease(&label, test.button, test.modifiers, QPoint(10, 10));
        EXPECT_EQ(pressed.count(), 1) << "moving or releasing reported another press";
    }
}

TEST(PatternLabelTest, ColoursReadBackAsSet)
{
    PatternLabel label(1, nullptr);
    label.SetBackColor(0x0040B0);
    label.SetForeColor(0xFF8000);
    EXPECT_EQ(label.BackColor(), 0x0040B0u);
    EXPECT_EQ(label.ForeColor(), 0xFF8000u);
    label.setEnabled(false);
    // rgb() carries alpha in its top byte, 0xFFFF8000 here; the mask leaves 0xFF8000.
    EXPECT_EQ(label.palette().color(QPalette::Disabled, QPalette::WindowText).rgb() & 0xFFFFFF, 0xFF8000u)
        << "a disabled label changes its look";
}

TEST(GridLineTest, PressOnALineOverALabelReachesTheLabel)
{
    PressCounter window;
    window.resize(100, 60);
    PatternLabel label(5, &window);
    label.setGeometry(10, 10, 25, 31);
    GridLine line(&window);
    // A vertical line over the label's left border column, in twips.
    line.SetEnds(150, 150, 150, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy pressed(&label, &PatternLabel::Pressed);
    // Sent to the window, not the label, so that Qt itself picks the widget under the point. The
    // line covers x = 150/15 = 10 and y from 10 to 40, so (10, 20) lies on both line and label.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(window.presses, 0);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
}

TEST(GridLineTest, DrawsBothEndPointsAndMovesItsFarEnd)
{
    QWidget parent;
    GridLine line(&parent);
    line.SetEnds(1665, 990, 4545, 990);
    // 1665/15 = 111 and 4545/15 = 303. A QRect made from two points includes both, so this one is
    // 193 pixels wide and 1 high.
    EXPECT_EQ(line.geometry(), QRect(QPoint(111, 66), QPoint(303, 66)));
    line.SetX2(5985);
    EXPECT_EQ(line.geometry(), QRect(QPoint(111, 66), QPoint(399, 66)));
    EXPECT_EQ(line.backgroundRole(), QPalette::HighlightedText);
}

TEST(PatternAreaTest, EveryArrayMemberHasItsOwnIndexAndUnknownOnesAreRefused)
{
    QWidget parent;
    const PatternArea area(parent);
    std::set<int> indexes;
    for (PatternLabel* label : area.Labels()) {
        ASSERT_NE(label, nullptr);
        indexes.insert(label->Index());
        // The set would hide two labels sharing an index; this address check fails for one of
        // them, as a lookup returns a single label.
        EXPECT_EQ(&area.Label(label->Index()), label);
    }
    std::set<int> expected{30};
    for (int i = 1; i <= 12; ++i) expected.insert(i);
    for (int i = 20; i <= 27; ++i) expected.insert(i);
    EXPECT_EQ(indexes, expected);
    for (int wrong : {0, 13, 19, 28, 31, -1}) {
        SCOPED_TRACE(wrong);
        EXPECT_THROW(area.Label(wrong), std::out_of_range);
    }
    for (int wrong : {8, 9, 10, 11, 13, 16, 18, 19, 32}) {
        SCOPED_TRACE(wrong);
        EXPECT_THROW(area.Line1(wrong), std::out_of_range);
    }
    EXPECT_THROW(area.Line2(6), std::out_of_range);
}

}  // namespace
}  // namespace plix
