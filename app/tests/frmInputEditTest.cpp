/*
 * Drives the main window with mouse presses, clicks and key strokes, then checks that the widgets
 * and the editor behind them tell the same story. The driver base of the fixture supplies the
 * window and helpers such as Press, Click and Label, while the fixture adds lookups by object
 * name. Labels 1 to 12 are pattern buttons, 20 to 27 palette swatches for colour indexes 0 to 7,
 * and 30 shows the current colour. A press on a swatch selects the colour that later presses on
 * buttons paint. Format changes come either from a click on the check box or from ProgramSwitch,
 * and both must leave labels, swatches and editor in step.
 */
#include "app/frmInputEdit.h"
#include "dialogs/frmAbout.h"
#include "pattern/PatternLabel.h"
#include "tests/support/WindowDriver.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

namespace plix {
namespace {

// Values are 0xRRGGBB. A 3-player colour index is a set of player bits (1, 2 and 4 for players 1,
// 2 and 3), and the expected colours mix the same way: index 5 is players 1 and 3, blue plus red,
// so magenta.
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// Dark blue and orange stand for players 1 and 2 in the 2-player format, where white means both of
// them; in the 3-player format white means all three.
constexpr std::uint32_t kDarkBlue = 0x0040B0;
constexpr std::uint32_t kOrange = 0xFF8000;

// Runs `action` on the first modal window that shows up while the test waits
// in a nested event loop; after the deadline it rejects the window (if any)
// so a test can fail instead of hanging.
class WhenModal {
public:
    // Construct this before the call that opens the modal window: that call does not return until
    // the window closes, so the polling must already be running.
    explicit WhenModal(std::function<void(QWidget&)> action) : m_action(std::move(action))
    {
        m_clock.start();
        // The lambda captures this, and the timer is also the context object, so the connection
        // ends with the timer member and cannot call into a destroyed object.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Poll(); });
        m_timer.start(10);
    }

    // True from the moment the action starts, so a test can tell a window that never opened from
    // one that failed its checks.
    bool Ran() const { return m_ran; }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && !m_ran) {
            // The flag is set and the timer stopped before the action runs, because the action may
            // process events itself and a further tick would otherwise enter it again.
            m_ran = true;
            m_timer.stop();
            m_action(*modal);
        } else if (m_clock.elapsed() > 5000) {
            m_timer.stop();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        }
    }

    std::function<void(QWidget&)> m_action;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_ran = false;
};

// GoogleTest builds a new fixture for each test, so a test starts with its own window and nothing
// painted by another test carries over.
class frmInputEditTest : public ::testing::Test, public testing::WindowDriver<> {
protected:
    // Searches the window's whole child tree for a control with this name and type; a control of
    // another type counts as missing. Throwing lets the helpers return references, which stay
    // owned by the window.
    template <typename T>
    T& Find(const QString& name)
    {
        T* found = window.findChild<T*>(name);
        if (!found) throw std::runtime_error("no control " + name.toStdString());
        return *found;
    }

    QWidget& Line1(int index) { return Find<QWidget>(QStringLiteral("Line1_%1").arg(index)); }
    QWidget& Line2(int index) { return Find<QWidget>(QStringLiteral("Line2_%1").arg(index)); }
    QCheckBox& Check(const char* name) { return Find<QCheckBox>(QLatin1String(name)); }
    QPushButton& Button(const char* name) { return Find<QPushButton>(QLatin1String(name)); }

    // The text colours of buttons 1..n, as 0xRRGGBB.
    std::vector<std::uint32_t> ButtonColours(int n)
    {
        std::vector<std::uint32_t> colours;
        for (int k = 1; k <= n; ++k) colours.push_back(Label(k).ForeColor());
        return colours;
    }

    // Goes through the accessibility interface, not the widget's own property, so the checks see
    // the name that a screen reader would be given. The widget must have such an interface, as the
    // result is used at once.
    QString AccessibleName(QWidget& widget)
    {
        return QAccessible::queryAccessibleInterface(&widget)->text(QAccessible::Name);
    }

    // Switches the format as opening a movie does: with the check box
    // disabled, the program sets the format and lays the window out.
    void ProgramSwitch(bool threePlayer)
    {
        // The box stays disabled after the switch, so a test that wants to click it later must
        // enable it first.
        Check("chk3Player").setEnabled(false);
        // The editor has to change first: ApplyFormat takes no argument, so the new format must
        // already be in the editor when the layout is made.
        window.Editor().Set3Player(threePlayer);
        window.ApplyFormat();
    }
};

TEST_F(frmInputEditTest, StartsCentredInThe3PlayerLayoutWithNothingHeld)
{
    const QRect screen = window.screen()->geometry();
    const QPoint offset = window.frameGeometry().center() - screen.center();
    // Centres of rectangles are whole pixels, so one pixel of rounding on each axis is allowed,
    // which makes 2 in the Manhattan length.
    EXPECT_LE(offset.manhattanLength(), 2) << "not centred on the screen";
    EXPECT_EQ(window.centralWidget()->size(), QSize(478, 316));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the window can be resized";
    // Without the customize hint the platform adds its own minimise and maximise boxes.
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "the platform's default title bar buttons";
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));

    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        // Buttons 9 to 12 exist in both formats and are merely hidden in this one. isVisibleTo
        // asks about visibility relative to the window, not whether the window itself is on the
        // screen.
        EXPECT_EQ(Label(k).isVisibleTo(&window), k <= 8);
        if (k <= 8) {
            EXPECT_EQ(Label(k).ForeColor(), kBlack);
        }
    }
    for (int line = 20; line <= 23; ++line) EXPECT_FALSE(Line1(line).isVisibleTo(&window)) << line;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Label(20 + i).isVisibleTo(&window));
        EXPECT_EQ(Label(20 + i).BackColor(), window.Editor().PaletteColor(i).Color3P);
    }
    // The current colour starts as index 1, not black, so a first press on a button paints for
    // player 1. The About test relies on this starting value too.
    EXPECT_EQ(Label(30).BackColor(), kBlue);
    EXPECT_EQ(AccessibleName(Label(30)), "Current colour: player 1");
    // Label 25 is index 5, binary 101, hence players 1 and 3.
    EXPECT_EQ(AccessibleName(Label(25)), "Colour: players 1 and 3");

    EXPECT_TRUE(Check("chk3Player").isChecked());
    EXPECT_EQ(Find<QLabel>(QStringLiteral("lblFrame_3")).text(), "Movie Length:");
    for (const char* name : {"txtFile", "txtStart", "txtDuration", "txtEnd"})
        EXPECT_FALSE(Find<QLineEdit>(QLatin1String(name)).isEnabled()) << name;
    EXPECT_FALSE(Button("cmdInsert").isEnabled());
    EXPECT_FALSE(Find<QMenu>(QStringLiteral("mnuControl")).menuAction()->isEnabled());
    EXPECT_TRUE(Find<QAction>(QStringLiteral("mnu3Player")).isChecked());
    EXPECT_EQ(QApplication::focusWidget(), &Button("cmdOpen"));
    EXPECT_TRUE(prompter.Shown().empty());
}

TEST_F(frmInputEditTest, FocusPassesOverDisabledControlsInOrder)
{
    // Focus starts on cmdOpen, so the list begins with the control after it and ends with cmdOpen
    // again, which also proves that the chain closes. The text boxes and cmdInsert are absent
    // because they start disabled.
    const char* expected[] = {"chkRoll", "cmdLeft", "cmdRight",   "cmdReset", "cmdLoad",
                              "cmdSave", "cmdExit", "chk3Player", "cmdOpen"};
    for (const char* name : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // An assertion, not an expectation: the next line dereferences the focus widget, and the
        // next round sends it a key.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), name);
    }
}

TEST_F(frmInputEditTest, AnyMouseButtonAndModifierPaintsOnThePress)
{
    struct Case {
        const char* fault;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"left button does not paint", Qt::LeftButton, Qt::NoModifier},
        {"right button does not paint", Qt::RightButton, Qt::NoModifier},
        {"middle button does not paint", Qt::MiddleButton, Qt::NoModifier},
        {"shift changes the press", Qt::LeftButton, Qt::ShiftModifier},
        {"control changes the press", Qt::RightButton, Qt::ControlModifier},
        {"alt and shift change the press", Qt::MiddleButton, Qt::AltModifier | Qt::ShiftModifier},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fault);
        window.Editor().ResetPattern();
        // Swatch 26 selects index 6, binary 110, which is players 2 and 3. That is why cell (1, 5)
        // must stay clear below while (2, 5) and (3, 5) are set; the first argument of Cell is the
        // player's row and the second the button.
        Press(26, test.button, test.modifiers);
        EXPECT_EQ(window.Editor().CurColor(), 6);
        EXPECT_EQ(Label(30).BackColor(), kYellow);
        Press(5, test.button, test.modifiers);
        EXPECT_FALSE(window.Editor().Cell(1, 5));
        EXPECT_TRUE(window.Editor().Cell(2, 5));
        EXPECT_TRUE(window.Editor().Cell(3, 5));
        EXPECT_EQ(Label(5).ForeColor(), kYellow);
        EXPECT_EQ(
            Label(5).toolTip(),
            "A: players 2 and 3\nAlt+P: paint with the keyboard (arrows move, Space presses, Esc leaves)");
        EXPECT_EQ(AccessibleName(Label(5)), "A: players 2 and 3");
        EXPECT_EQ(AccessibleName(Label(30)), "Current colour: players 2 and 3");
        // Black clears the button again.
        Press(20, test.button, test.modifiers);
        Press(5, test.button, test.modifiers);
        EXPECT_EQ(Label(5).ForeColor(), kBlack);
        EXPECT_EQ(AccessibleName(Label(5)), "A: no player");
    }
}

TEST_F(frmInputEditTest, CurrentColourSwatchOnlyRepaints)
{
    Press(23);
    Press(1);
    // A copy, not a reference, so the later comparison is against the cells as they were before
    // the press.
    const PatternCells before = window.Editor().Cells();
    // 30 lies outside the swatch range 20 to 27, so treating the press as a palette choice would
    // give the meaningless index 10; the colour must stay 3.
    Press(30, Qt::RightButton);
    EXPECT_EQ(window.Editor().Cells(), before);
    EXPECT_EQ(window.Editor().CurColor(), 3);
    EXPECT_EQ(Label(1).ForeColor(), 0x00FFFFu);
}

TEST_F(frmInputEditTest, HiddenLabelsTakeNoPresses)
{
    // Selecting white first makes the next press telling: if the hidden button took it, cells
    // would be set and the comparison with an empty pattern would fail.
    Press(27);
    Press(10);  // hidden in the 3-player layout
    EXPECT_EQ(window.Editor().Cells(), PatternCells{});
    Click(Check("chk3Player"));
    Press(22);
    Press(25);  // hidden in the 2-player layout
    EXPECT_EQ(window.Editor().CurColor(), 2);
}

TEST_F(frmInputEditTest, SwitchTo2PlayerShowsItsButtonsSwatchesAndColours)
{
    Press(21);
    Press(8);   // player 1 on "S"
    Press(26);  // yellow
    Press(1);   // players 2 and 3 on "^"
    Click(Check("chk3Player"));

    EXPECT_FALSE(window.Editor().Is3Player());
    // Colour 6 has no swatch among the four of this format. Keeping its low two bits would give 2;
    // the expected result is 1, player 1 alone.
    EXPECT_EQ(window.Editor().CurColor(), 1) << "colour 6 does not become 1";
    EXPECT_EQ(Label(30).BackColor(), kDarkBlue);
    for (int k = 9; k <= 12; ++k) EXPECT_TRUE(Label(k).isVisibleTo(&window)) << k;
    for (int line = 20; line <= 23; ++line) EXPECT_TRUE(Line1(line).isVisibleTo(&window)) << line;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Two players need just the indexes 0 to 3, so the other four swatches disappear.
        EXPECT_EQ(Label(20 + i).isVisibleTo(&window), i < 4);
        if (i < 4) {
            EXPECT_EQ(Label(20 + i).BackColor(), window.Editor().PaletteColor(i).Color2P);
        } else {
            EXPECT_FALSE(Line1(i).isVisibleTo(&window));
        }
    }
    // "^" shows player 2 alone (orange); its player 3 cell is now player 1's "X".
    EXPECT_EQ(Label(1).ForeColor(), kOrange);
    EXPECT_EQ(Label(8).ForeColor(), kDarkBlue);
    // In the 2-player format the third row of cells holds the extra buttons: cells 1 to 4 are
    // player 1's buttons 9 to 12 and cells 5 to 8 are player 2's. Cell (3, 1), painted above as
    // player 3's "^", therefore lights button 9 for player 1.
    EXPECT_EQ(Label(9).ForeColor(), kDarkBlue);
    EXPECT_EQ(AccessibleName(Label(9)), "X: player 1");
    // The grid spans the twelve buttons and the four swatches.
    EXPECT_GE(Line2(0).geometry().right(), Label(12).geometry().right() - 1);
    EXPECT_LE(Line2(4).geometry().right(), Label(23).geometry().right());
    // Together with the check above it, this lets the grid end level with the last swatch or one
    // pixel short of it, but not beyond.
    EXPECT_GE(Line2(4).geometry().right(), Label(23).geometry().right() - 1);
}

TEST_F(frmInputEditTest, SwitchBackTo3PlayerRestoresItsLayoutAndKeepsTheColour)
{
    Press(22);
    Press(6);
    Click(Check("chk3Player"));
    EXPECT_EQ(window.Editor().CurColor(), 2) << "orange is dropped in the 2-player format";
    EXPECT_EQ(Label(30).BackColor(), kOrange);
    Press(23);  // white: both players
    Press(12);  // "M" of both players: byte 3 bits 3 and 7

    Click(Check("chk3Player"));
    EXPECT_TRUE(window.Editor().Is3Player());
    EXPECT_TRUE(Check("chk3Player").isChecked());
    // The index survives the switch but its colour does not: 3 is white for both players here and
    // cyan for players 1 and 2 in the 3-player palette.
    EXPECT_EQ(window.Editor().CurColor(), 3);
    EXPECT_EQ(Label(30).BackColor(), 0x00FFFFu);
    for (int k = 9; k <= 12; ++k) EXPECT_FALSE(Label(k).isVisibleTo(&window)) << k;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Label(20 + i).isVisibleTo(&window));
        EXPECT_TRUE(Label(20 + i).isEnabled());
        EXPECT_EQ(Label(20 + i).BackColor(), window.Editor().PaletteColor(i).Color3P);
    }
    // Player 2's "B" is green; the "M" cells are player 3's ">" and "S".
    EXPECT_EQ(Label(6).ForeColor(), kGreen);
    // Cells (3, 4) and (3, 8), set by the "M" press, are now read as player 3's buttons 4 and 8,
    // so both turn red.
    EXPECT_EQ(Label(4).ForeColor(), kRed);
    EXPECT_EQ(Label(8).ForeColor(), kRed);
    EXPECT_EQ(Line2(0).geometry().right(), Label(8).geometry().right());
}

TEST_F(frmInputEditTest, ProgramSwitchWithTheBoxDisabledStillRepaints)
{
    Click(Check("chk3Player"));
    Press(23);  // white
    Press(10);  // "Y": cells (3,2) and (3,6)
    EXPECT_EQ(Label(10).ForeColor(), kWhite);

    // The 3-player branch does not paint by itself: only the nested click
    // handling of the box brings the buttons into the new colours.
    ProgramSwitch(true);
    EXPECT_TRUE(Check("chk3Player").isChecked());
    EXPECT_FALSE(Label(10).isVisibleTo(&window));
    EXPECT_EQ(Label(2).ForeColor(), kRed);
    EXPECT_EQ(Label(6).ForeColor(), kRed);
    EXPECT_EQ(Label(30).BackColor(), 0x00FFFFu);

    ProgramSwitch(false);
    EXPECT_FALSE(Check("chk3Player").isChecked());
    EXPECT_TRUE(Label(10).isVisibleTo(&window));
    EXPECT_EQ(Label(10).ForeColor(), kWhite);
    // Button 2 loses its red because it now shows players 1 and 2 alone, and neither holds it; the
    // cell itself is still set and shows on button 10.
    EXPECT_EQ(Label(2).ForeColor(), kBlack);
    EXPECT_EQ(Label(30).BackColor(), kWhite);
}

TEST_F(frmInputEditTest, ApplyFormatInTheSameFormatChangesNothing)
{
    Press(27);
    Press(3);
    window.ApplyFormat();
    EXPECT_TRUE(Check("chk3Player").isChecked());
    // Index 7 exists only in the 3-player palette, so a needless trip through the other format
    // would show up here as a changed colour.
    EXPECT_EQ(window.Editor().CurColor(), 7);
    EXPECT_EQ(Label(3).ForeColor(), kWhite);
    EXPECT_FALSE(Label(9).isVisibleTo(&window));
}

TEST_F(frmInputEditTest, ResetClearsEveryButtonAndKeepsColourAndFormat)
{
    Press(25);
    for (int k : {1, 4, 8}) Press(k);
    Click(Button("cmdReset"));
    EXPECT_EQ(ButtonColours(8), std::vector<std::uint32_t>(8, kBlack));
    EXPECT_EQ(window.Editor().Cells(), PatternCells{});
    EXPECT_EQ(window.Editor().CurColor(), 5);
    EXPECT_EQ(Label(30).BackColor(), kMagenta);
    EXPECT_TRUE(window.Editor().Is3Player());

    // The pattern is empty after the click above, so something has to be painted again before the
    // access key can be seen to clear it.
    Press(2);
    QTest::keyClick(&window, Qt::Key_T, Qt::AltModifier);
    // An access key animates the button and the click follows a moment later, so the result is
    // awaited instead of checked at once.
    QTRY_COMPARE(Label(2).ForeColor(), kBlack);
}

TEST_F(frmInputEditTest, RollBoxNamesWhatTheMoveButtonsDo)
{
    QCheckBox& roll = Check("chkRoll");
    Click(roll);
    EXPECT_EQ(Button("cmdLeft").text(), "Roll &Left");
    EXPECT_EQ(Button("cmdRight").text(), "Roll &Right");
    Click(roll);
    EXPECT_EQ(Button("cmdLeft").text(), "Shift &Left");
    EXPECT_EQ(Button("cmdRight").text(), "Shift &Right");
    // The two clicks left the box off. setChecked emits toggled but not clicked, so this fails if
    // the captions are updated from clicks alone.
    roll.setChecked(true);
    EXPECT_EQ(Button("cmdRight").text(), "Roll &Right") << "a change by the program is not handled";
}

TEST_F(frmInputEditTest, MoveButtonsShiftOrRollByTheRollBox)
{
    using Colours = std::vector<std::uint32_t>;
    struct Case {
        const char* fault;
        bool rolling;
        const char* button;
        Colours expected;
    };
    // "^" blue and "<" magenta.
    const Case cases[] = {
        {"shift left keeps ^",
         false,
         "cmdLeft",
         {kBlack, kMagenta, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack}},
        {"roll left loses ^",
         true,
         "cmdLeft",
         {kBlack, kMagenta, kBlack, kBlack, kBlack, kBlack, kBlack, kBlue}},
        {"shift right splits the colours",
         false,
         "cmdRight",
         {kBlack, kBlue, kBlack, kMagenta, kBlack, kBlack, kBlack, kBlack}},
        {"roll right brings back an empty S",
         true,
         "cmdRight",
         {kBlack, kBlue, kBlack, kMagenta, kBlack, kBlack, kBlack, kBlack}},
    };
    // A move shifts each painted button by one place. With buttons 1 and 3 painted, left sends 3
    // to 2, and 1 either drops off (shift) or comes back at 8 (roll). Right gives 2 and 4 both
    // ways, since button 8 is empty and rolls in black.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fault);
        Click(Button("cmdReset"));
        Press(21);
        Press(1);
        Press(25);
        Press(3);
        // The box keeps its state from the case before, so it is clicked only when it differs from
        // what this case wants.
        if (Check("chkRoll").isChecked() != test.rolling) Click(Check("chkRoll"));
        Click(Button(test.button));
        EXPECT_EQ(ButtonColours(8), test.expected);
        // 25 was the last swatch pressed, and a move must leave that choice alone.
        EXPECT_EQ(window.Editor().CurColor(), 5);
    }
}

TEST_F(frmInputEditTest, TwoPlayerMovesCrossBetweenSAndX)
{
    Click(Check("chk3Player"));
    Press(21);
    Press(8);  // player 1 "S"
    Press(22);
    Press(9);  // player 2 "X"
    // Button 8 lives in the player's own row and button 9 in the third one, yet a move treats the
    // twelve buttons as one line: player 1 goes from 8 to 7 and player 2 crosses from 9 to 8.
    Click(Button("cmdLeft"));
    EXPECT_EQ(Label(7).ForeColor(), kDarkBlue);
    EXPECT_EQ(Label(8).ForeColor(), kOrange);
    EXPECT_EQ(Label(9).ForeColor(), kBlack);
    Click(Button("cmdRight"));
    // Two steps right take player 1 from 7 over the border to 9 and player 2 from 8 to 10.
    Click(Button("cmdRight"));
    EXPECT_EQ(Label(9).ForeColor(), kDarkBlue);
    EXPECT_EQ(Label(10).ForeColor(), kOrange);
    EXPECT_EQ(Label(8).ForeColor(), kBlack);
}

TEST_F(frmInputEditTest, EscapeExitsFromTextBoxesAndCheckBoxes)
{
    struct Case {
        const char* fault;
        const char* control;
    };
    const Case cases[] = {
        {"a text box swallows Esc", "txtStart"},       {"a read-only text box swallows Esc", "txtEnd"},
        {"the roll box swallows Esc", "chkRoll"},      {"the format box swallows Esc", "chk3Player"},
        {"a command button swallows Esc", "cmdReset"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fault);
        // Esc in the case before hid the window, so it is shown again; it must be active before a
        // control in it can get the focus.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget& control = Find<QWidget>(QLatin1String(test.control));
        // The text boxes start disabled, and a disabled control cannot take the focus.
        control.setEnabled(true);
        control.setFocus();
        ASSERT_EQ(QApplication::focusWidget(), &control);
        if (auto* box = qobject_cast<QLineEdit*>(&control)) QTest::keyClicks(box, QStringLiteral("12"));
        // The key goes to the control, not the window, so the test fails if the control consumes
        // it instead of letting it close the window.
        QTest::keyClick(&control, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(frmInputEditTest, ExitButtonAndAccessKeyCloseTheWindow)
{
    Click(Button("cmdExit"));
    EXPECT_FALSE(window.isVisible());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(!window.isVisible());
}

TEST_F(frmInputEditTest, AboutOpensCentredOverTheMovedWindowAndEnterClosesIt)
{
    // Two positions well apart, so a dialog that is centred on the screen or keeps its last place
    // cannot pass in both rounds.
    for (QPoint where : {QPoint(20, 30), QPoint(250, 400)}) {
        SCOPED_TRACE(where.x());
        window.move(where);
        // The window system may apply a move late, and the dialog is measured against the window's
        // position, so wait for it to arrive.
        QTRY_COMPARE(window.pos(), where);
        // A start value far outside the tolerance, so the centring check also fails if the action
        // never runs.
        QPoint offset(999, 999);
        bool blocked = false;
        WhenModal closer([&](QWidget& modal) {
            offset = modal.frameGeometry().center() - window.frameGeometry().center();
            EXPECT_NE(qobject_cast<frmAbout*>(&modal), nullptr);
            // The main window takes no input meanwhile.
            Press(22);
            // Colour 1 is still the starting one; had the press on swatch 22 got through, it would
            // be 2.
            blocked = window.Editor().CurColor() == 1;
            QWidget* focus = QApplication::focusWidget();
            // Return has to close the dialog, or the mouse click below does not come back. The
            // dialog itself gets the key if no widget holds the focus.
            QTest::keyClick(focus ? focus : &modal, Qt::Key_Return);
        });
        QMenuBar* bar = window.menuBar();
        QAction& about = Find<QAction>(QStringLiteral("mnuAbout"));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(&about).center());
        EXPECT_TRUE(closer.Ran()) << "no modal window opened";
        EXPECT_LE(offset.manhattanLength(), 2) << "not centred over the main window";
        EXPECT_TRUE(blocked) << "the main window took a press";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Checks that the dialog is gone and not just hidden, since a kept one would add another
        // child with each opening.
        EXPECT_TRUE(window.findChildren<frmAbout*>().isEmpty()) << "the About window was kept";
    }
}

}  // namespace
}  // namespace plix
