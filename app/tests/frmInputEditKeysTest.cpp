// The main window from the keyboard and the clipboard: pasting into the range
// boxes, Enter on buttons, painting the pattern without a mouse, and what the
// byte boxes tell a screen reader.
#include "app/MainControls.h"
#include "app/frmInputEdit.h"
#include "pattern/PatternLabel.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowDriver.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace plix {
namespace {

using testing::Bytes;
using testing::MovieOfFrames;
using testing::TempDir;

// Colours in these tests are bit sets of players: 1 is player 1, 2 is player 2 and 4 is player 3.
// Magenta is therefore how colour 5 (players 1 and 3) looks, and orange how colour 2 looks.
constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kOrange = 0xFF8000;

// The window, the scripted file picker and the prompter come from WindowDriver. The tests read
// what was asked or shown from those two instead of facing real dialogs.
class KeyboardWindowTest : public ::testing::Test, public testing::WindowDriver<> {
protected:
    // Opens `bytes` as a movie through cmdOpen, as the user does.
    std::string OpenMovie(const Bytes& bytes)
    {
        // The qualified name is needed: this method hides the inherited one, so a plain call would
        // recurse without end.
        const std::string path = WindowDriver::OpenMovie(bytes);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so does not
        // compile in a function that returns a string.
        EXPECT_TRUE(window.Channels().IsOpen(1));
        return path;
    }

    static QWidget* Focus() { return QApplication::focusWidget(); }

    // A key typed to whatever has the focus, as the keyboard delivers it.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // The focus is looked up anew for each key, so a run of keys follows the focus as it
        // moves. Without any focus the assertion leaves this helper but not the calling test,
        // which goes on.
        QWidget* target = Focus();
        ASSERT_NE(target, nullptr) << "nothing has the focus";
        QTest::keyClick(target, key, modifiers);
    }

    // Gives a word instead of dereferencing null, so a lost focus shows up as a readable mismatch.
    static std::string FocusName() { return Focus() ? Focus()->objectName().toStdString() : "nothing"; }
};

// --- Pasted and dropped text in the range boxes ---------------------------

class RangePasteTest : public KeyboardWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, before the movie is opened through the window.
        KeyboardWindowTest::SetUp();
        OpenMovie(MovieOfFrames(100));
    }

    // Replaces the box's text by a paste from the clipboard with Ctrl+V.
    static void PasteOver(QLineEdit& box, const QString& clip)
    {
        // The clipboard must be filled before Ctrl+V. Ctrl+A selects the old text so that the
        // paste replaces it, and sending real keys instead of calling setText() takes the box
        // through its own paste handling.
        QGuiApplication::clipboard()->setText(clip);
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    }

    // Drops `text` at the end of the box's text, as a drag from another program does.
    static void DropAtEnd(QLineEdit& box, const QString& text)
    {
        // The drag events keep just a pointer to this object, so it has to outlive all three of
        // them.
        QMimeData data;
        data.setText(text);
        // Three pixels inside the right edge lies beyond a short text, so the box puts the drop
        // position after its last character.
        const QPointF at(box.width() - 3, box.height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&box, &enter);
        // A refusal ends the helper before the drop is sent; the caller's own field checks then
        // fail as well.
        ASSERT_TRUE(enter.isAccepted()) << "the box refused the drag";
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&box, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&box, &drop);
    }

    // End is start + duration - 1, so 10 and 5 give 14. When the start is not accepted as a
    // number, End is expected to be empty while the duration keeps its text.
    void ExpectFields(const char* start, const char* duration, const char* end)
    {
        EXPECT_EQ(Controls().txtStart->text().toStdString(), start);
        EXPECT_EQ(Controls().txtDuration->text().toStdString(), duration);
        EXPECT_EQ(Controls().txtEnd->text().toStdString(), end);
    }
};

TEST_F(RangePasteTest, PastedControlCharactersAreDroppedAndTheRestJudgedAsTyped)
{
    // `fault` words what would be wrong if the row failed, so it can say the opposite of the
    // expected values beside it.
    struct Case {
        const char* fault;
        const char* clip;
        const char* start;  // what the box then holds
        const char* end;
    };
    // Line breaks and tabs go, and what is left is judged as if typed: "1\n5" becomes "15" and End
    // is 15 + 1 - 1 = 15. A blank or a letter stays in the box, so " 12" and "12a" leave End
    // empty, as does "007" with its leading zeros.
    const Case cases[] = {
        {"a trailing line break hides in the box", "12\n", "12", "12"},
        {"a Windows line end hides in the box", "12\r\n", "12", "12"},
        {"a tab before the number hides in the box", "\t7", "7", "7"},
        {"a line break between digits splits the number", "1\n5", "15", "15"},
        {"a Unicode line separator hides in the box", "9\u2028", "9", "9"},
        {"a blank is dropped as a control character", " 12\n", " 12", ""},
        {"a letter is dropped with the line break", "12a\n", "12a", ""},
        {"the filter lets leading zeros pass as valid", "007\n", "007", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fault);
        // The clip is decoded as UTF-8 because one row holds U+2028, which takes three bytes there
        // and would turn into other characters if read byte by byte.
        PasteOver(*Controls().txtStart, QString::fromUtf8(test.clip));
        ExpectFields(test.start, "1", test.end);
    }
    // The last row left an unaccepted start, so a good one goes in first. The duration box must
    // filter too: "5\r\n" counts as 5.
    PasteOver(*Controls().txtStart, QStringLiteral("10"));
    PasteOver(*Controls().txtDuration, QStringLiteral("5\r\n"));
    ExpectFields("10", "5", "14");
    // Covers the unaccepted rows as well: a bad paste empties End but brings up no message.
    EXPECT_TRUE(prompter.Shown().empty());
}

TEST_F(RangePasteTest, APasteInsideTheTextKeepsTheCursorAfterWhatWasPasted)
{
    QLineEdit& start = *Controls().txtStart;
    PasteOver(start, QStringLiteral("19"));
    // The cursor stands between 1 and 9. Of the three pasted characters just the "2" survives, so
    // the text is "129" and the cursor moves from 1 to 2, not to 4.
    start.setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("\n2\n"));
    QTest::keyClick(&start, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(start.text().toStdString(), "129");
    EXPECT_EQ(start.cursorPosition(), 2);
    // Typing shows that the cursor really works from there: the 5 goes in before the 9. The End of
    // 1259 also shows that the range boxes do not cap the number at the 100 frames requested for
    // the movie.
    QTest::keyClicks(&start, QStringLiteral("5"));
    ExpectFields("1259", "1", "1259");
}

TEST_F(RangePasteTest, DroppedTextLosesItsLineBreaksToo)
{
    DropAtEnd(*Controls().txtStart, QStringLiteral("42\r\n"));
    ExpectFields("42", "1", "42");
    // The duration already holds "1", so the dropped "0" makes it "10" and End becomes 42 + 10 - 1
    // = 51.
    DropAtEnd(*Controls().txtDuration, QStringLiteral("0\n"));
    ExpectFields("42", "10", "51");
}

// --- Enter on a focused button -------------------------------------------

TEST_F(KeyboardWindowTest, EnterAndReturnClickTheFocusedButton)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        // Each round paints its own starting point, since the Reset further down clears the
        // pattern. The labels follow the editor once DrawPattern() has run.
        window.Editor().SetCurColor(1);
        window.Editor().PaintButton(1);
        window.DrawPattern();

        Controls().cmdRight->setFocus();
        // The Enter of the number pad arrives with the keypad modifier. The other buttons get it
        // without, so both forms are tried.
        QTest::keyClick(Controls().cmdRight, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_TRUE(window.Editor().Cell(1, 2)) << "Shift Right was not clicked";
        EXPECT_FALSE(window.Editor().Cell(1, 1));

        Controls().cmdReset->setFocus();
        QTest::keyClick(Controls().cmdReset, key);
        EXPECT_FALSE(window.Editor().Cell(1, 2)) << "Reset was not clicked";

        // Buttons that ask the file chooser.
        for (QPushButton* button : {Controls().cmdOpen, Controls().cmdLoad, Controls().cmdSave}) {
            SCOPED_TRACE(button->objectName().toStdString());
            // Comparing with the count before the key catches a press that asks twice as well as
            // one that asks for nothing.
            const std::size_t before = picker.Requests().size();
            // The answer has to be queued before the key, because the click asks for the file at
            // once. Cancelling leaves no movie or pattern file opened or written.
            picker.WillCancel();
            button->setFocus();
            QTest::keyClick(button, key);
            EXPECT_EQ(picker.Requests().size(), before + 1) << "no file was asked for";
        }
        // A default button would also answer Enter typed in a text box, which must do nothing.
        EXPECT_FALSE(Controls().cmdOpen->isDefault()) << "a focused button turned into a default button";

        Controls().cmdExit->setFocus();
        QTest::keyClick(Controls().cmdExit, key);
        EXPECT_FALSE(window.isVisible()) << "Exit was not clicked";
        // Exit hid the window, and a widget gets the keyboard focus only in an active window, so
        // the next round must wait for it.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
}

TEST_F(KeyboardWindowTest, AHeldEnterClicksOnce)
{
    // No colour is chosen here, so the test relies on the start-up colour including player 1.
    window.Editor().PaintButton(1);
    window.DrawPattern();
    Controls().cmdRight->setFocus();
    // The events are built by hand because keyClick() sends a press and a release together and
    // cannot mark a press as auto-repeat, which the last argument of `held` does.
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(Controls().cmdRight, &first);
    for (int repeat = 0; repeat < 3; ++repeat) {
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QCoreApplication::sendEvent(Controls().cmdRight, &held);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(Controls().cmdRight, &release);
    // One shift moves the cell from 1 to 2. If the three repeats counted too, it would end in
    // column 5 and this check would fail.
    EXPECT_TRUE(window.Editor().Cell(1, 2));
    EXPECT_FALSE(window.Editor().Cell(1, 3)) << "the repeats shifted again";
}

TEST_F(KeyboardWindowTest, EnterInsertsFromTheFocusedInsertButtonButNotFromATextBox)
{
    const std::string path = OpenMovie(MovieOfFrames(20));
    const Bytes before = TempDir::Read(path);
    QLineEdit& start = *Controls().txtStart;
    start.setFocus();
    QTest::keyClicks(&start, QStringLiteral("3"));
    // The range must be complete before Enter is tried in the boxes; otherwise an unwanted insert
    // could fail for want of a range and go unnoticed.
    ASSERT_EQ(Controls().txtEnd->text().toStdString(), "3");

    // No default button: Enter in a text box neither inserts nor asks anything.
    for (QLineEdit* box : {Controls().txtStart, Controls().txtDuration}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    }
    // The whole file is compared, so a change of a single byte anywhere counts.
    EXPECT_EQ(TempDir::Read(path), before) << "Enter in a text box wrote to the movie";
    EXPECT_EQ(start.text().toStdString(), "3");
    EXPECT_TRUE(window.isVisible());

    Controls().cmdInsert->setFocus();
    // A disabled button cannot take the focus, so this also makes sure that Insert was enabled
    // before the key is sent.
    ASSERT_EQ(Focus(), Controls().cmdInsert);
    QTest::keyClick(Controls().cmdInsert, Qt::Key_Return);
    EXPECT_NE(TempDir::Read(path), before) << "Insert was not clicked";
    EXPECT_TRUE(prompter.Shown().empty());
}

// --- Painting the pattern from the keyboard ------------------------------

class PatternKeysTest : public KeyboardWindowTest {
protected:
    // The shortcut is typed to the focused widget, so something in the window must hold the focus
    // first. The area comes back at its last place, not always at the first button.
    static void EnterArea() { Key(Qt::Key_P, Qt::AltModifier); }

    // Types `keys` ('<' '>' '^' 'v' for the arrows) and names where the focus ends.
    std::string Walk(const std::string& keys)
    {
        // An empty string sends no key and just reports the focus. An unknown character fails the
        // test, but the walk goes on with the rest.
        for (char c : keys) {
            switch (c) {
                case '<':
                    Key(Qt::Key_Left);
                    break;
                case '>':
                    Key(Qt::Key_Right);
                    break;
                case '^':
                    Key(Qt::Key_Up);
                    break;
                case 'v':
                    Key(Qt::Key_Down);
                    break;
                default:
                    ADD_FAILURE() << "no key " << c;
            }
        }
        return FocusName();
    }

    void Switch(bool threePlayer)
    {
        // The box is disabled during the change, so it cannot receive the focus if a hidden label
        // gives it up. The editor must know the new format before ApplyFormat() carries it to the
        // window.
        Controls().chk3Player->setEnabled(false);
        window.Editor().Set3Player(threePlayer);
        window.ApplyFormat();
        Controls().chk3Player->setEnabled(true);
    }

    static QImage Look(QWidget& widget)
    {
        // Pending focus and paint events are handled first, so the picture shows the label's
        // settled state.
        QApplication::processEvents();
        return widget.grab().toImage();
    }
};

TEST_F(PatternKeysTest, TheShortcutFocusesTheFirstButtonAndEscapeGivesTheFocusBack)
{
    // This is the place to which the first Escape must return.
    ASSERT_EQ(Focus(), Controls().cmdOpen);
    EnterArea();
    EXPECT_EQ(FocusName(), "lblInputLabel_1");
    EXPECT_TRUE(window.isVisible());
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&Label(1));
    ASSERT_NE(spoken, nullptr);
    EXPECT_TRUE(spoken->state().focused) << "a screen reader is not told where the focus is";
    EXPECT_EQ(spoken->text(QAccessible::Name).toStdString(), "Up: no player");

    // The same key has two meanings, and the order tests both: inside the area it only leaves,
    // outside it closes the window.
    Key(Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible()) << "Escape in the pattern area exited";
    EXPECT_EQ(FocusName(), "cmdOpen");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible()) << "Escape outside the pattern area no longer exits";
}

TEST_F(PatternKeysTest, TheShortcutIsNoAccessKeyOfTheWindowAndTheTooltipsNameIt)
{
    // Qt activates neither control when a shortcut is ambiguous, so a caption with "&P" would
    // silently disable Alt+P. mnemonic() gives an empty sequence for captions without an access
    // key.
    const QKeySequence shortcut(Qt::ALT | Qt::Key_P);
    for (QAbstractButton* control : window.findChildren<QAbstractButton*>())
        EXPECT_NE(QKeySequence::mnemonic(control->text()), shortcut) << control->objectName().toStdString();
    for (QAction* item : window.menuBar()->actions())
        EXPECT_NE(QKeySequence::mnemonic(item->text()), shortcut) << item->text().toStdString();

    const std::string hint = "\nAlt+P: paint with the keyboard (arrows move, Space presses, Esc leaves)";
    // A sample from both rows: 1, 8 and 12 are buttons, 20 and 27 are swatches. Label 12 is hidden
    // in the 3-player format and must carry the hint all the same.
    for (int index : {1, 8, 12, 20, 27}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(Label(index).toolTip().toStdString().ends_with(hint))
            << Label(index).toolTip().toStdString();
        EXPECT_EQ(Label(index).accessibleName().indexOf(QStringLiteral("Alt+P")), -1)
            << "the hint is read out as the label's name";
    }

    // From a text box too, and the focus goes back there.
    OpenMovie(MovieOfFrames(10));
    // The earlier return went to cmdOpen. Starting from a text box shows that the place to return
    // to is taken on entry and not fixed.
    Controls().txtStart->setFocus();
    EnterArea();
    EXPECT_EQ(FocusName(), "lblInputLabel_1");
    Key(Qt::Key_Escape);
    EXPECT_EQ(FocusName(), "txtStart");
}

TEST_F(PatternKeysTest, ArrowsWalkTheVisibleButtonsAndSwatchesOfTheFormat)
{
    struct Case {
        const char* fault;
        bool threePlayer;
        const char* keys;
        const char* lands;
    };
    // Buttons 1 to 12 lie above swatches 20 to 27, and a swatch is the button's index plus 19:
    // down from 5 lands on 24. With 3 players, buttons end at 8 and swatches at 27; with 2
    // players, at 12 and 23. Moves stop at the last visible label, so nine steps right from 1 end
    // at 8, and down from 12 ends at 23.
    const Case cases[] = {
        {"left of the first button leaves the row", true, "<", "lblInputLabel_1"},
        {"right walks the buttons", true, ">>>", "lblInputLabel_4"},
        {"right reaches a hidden X", true, ">>>>>>>>>", "lblInputLabel_8"},
        {"up from the buttons leaves the area", true, "^", "lblInputLabel_1"},
        {"down does not reach the palette", true, "v", "lblInputLabel_20"},
        {"down lands in another column", true, ">>>>v", "lblInputLabel_24"},
        {"right walks the palette", true, "v>>>>>>>>>", "lblInputLabel_27"},
        {"down from the palette leaves the area", true, "vv", "lblInputLabel_20"},
        {"up goes back to the button above", true, "v>>^", "lblInputLabel_3"},
        {"right stops short of the 2-player buttons", false, ">>>>>>>>>>>>>", "lblInputLabel_12"},
        {"down from M reaches a hidden swatch", false, ">>>>>>>>>>>v", "lblInputLabel_23"},
        {"right reaches a hidden swatch", false, "v>>>>>>", "lblInputLabel_23"},
        {"up from the palette misses its column", false, "v>>>^", "lblInputLabel_4"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fault);
        // The format carries over from row to row, so it is switched only where a row needs the
        // other one.
        if (window.Editor().Is3Player() != test.threePlayer) Switch(test.threePlayer);
        Controls().cmdOpen->setFocus();
        EnterArea();
        // The area keeps its last place; start each walk from the first button.
        ASSERT_TRUE(qobject_cast<PatternLabel*>(Focus())) << "the shortcut left the focus on " << FocusName();
        // Up leaves the palette if the last walk ended there. Eleven steps left are enough even
        // from button 12, and the spare one has no effect at the edge.
        Key(Qt::Key_Up);
        for (int i = 0; i < 12; ++i) Key(Qt::Key_Left);
        ASSERT_EQ(FocusName(), "lblInputLabel_1");
        EXPECT_EQ(Walk(test.keys), test.lands);
        // Leaves the area, so the next row enters it from outside again.
        Key(Qt::Key_Escape);
    }
}

TEST_F(PatternKeysTest, EachMoveHandsTheFocusAndTheLabelsNameToAScreenReader)
{
    // Colour 6 is 2 + 4, players 2 and 3, which is what the name of button 2 must then say.
    window.Editor().SetCurColor(6);
    window.Editor().PaintButton(2);
    window.DrawPattern();
    struct Step {
        const char* keys;
        int index;
        const char* name;
    };
    // The steps build on each other: each starts where the one before ended, and the first sends
    // no key.
    const Step steps[] = {
        {"", 1, "Up: no player"},
        {">", 2, "Down: players 2 and 3"},
        {"v", 21, "Colour: player 1"},
        {">", 22, "Colour: player 2"},
    };
    EnterArea();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Walk(step.keys);
        // What an assistive technology asks the window for as the focus moves.
        QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(&window)->focusChild();
        ASSERT_NE(focused, nullptr) << "the window reports no focused control";
        // The window itself must name the label as its focused child. Asking the label alone would
        // not show that a screen reader finds it from the window.
        EXPECT_EQ(focused->object(), &Label(step.index));
        EXPECT_TRUE(focused->state().focused);
        EXPECT_EQ(focused->text(QAccessible::Name).toStdString(), step.name);
    }
}

TEST_F(PatternKeysTest, SpaceAndEnterPressTheFocusedLabelAsTheMouseDoes)
{
    EnterArea();
    Walk("v>>>>>");  // swatch 25: players 1 and 3
    Key(Qt::Key_Space);
    // A swatch's colour is its index minus 20: 25 gives 5, that is 1 + 4.
    EXPECT_EQ(window.Editor().CurColor(), 5);
    EXPECT_EQ(Label(30).BackColor(), kMagenta);
    EXPECT_EQ(Label(30).accessibleName().toStdString(), "Current colour: players 1 and 3");

    // Up from swatch 25 reaches button 25 - 19 = 6. Colour 5 must set the cells of players 1 and 3
    // there and leave player 2's alone.
    Walk("^");  // "B"
    Key(Qt::Key_Return);
    EXPECT_TRUE(window.Editor().Cell(1, 6));
    EXPECT_FALSE(window.Editor().Cell(2, 6));
    EXPECT_TRUE(window.Editor().Cell(3, 6));
    EXPECT_EQ(Label(6).ForeColor(), kMagenta);
    EXPECT_EQ(Label(6).accessibleName().toStdString(), "B: players 1 and 3");

    Walk("<");  // "A"
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Label(5).ForeColor(), kMagenta);

    // Black clears, as a press does; nothing but the pattern changed.
    Walk("v<<<<");
    // Down from button 5 reaches 24, and four steps left reach 20, whose colour 0 has no player in
    // it.
    Key(Qt::Key_Space);
    EXPECT_EQ(window.Editor().CurColor(), 0);
    Walk("^>>>>");
    Key(Qt::Key_Space);
    EXPECT_FALSE(window.Editor().Cell(1, 5));
    EXPECT_EQ(Label(5).ForeColor(), kBlack);
    // Clearing "A" must not touch the "B" painted before it.
    EXPECT_EQ(Label(6).ForeColor(), kMagenta);
    EXPECT_EQ(FocusName(), "lblInputLabel_5");
    EXPECT_TRUE(picker.Requests().empty()) << "the key reached a button too";
    EXPECT_TRUE(window.isVisible());

    // The 2-player buttons paint the extra byte.
    Switch(false);
    // Label 5 is visible in both formats, so the area keeps its place through the switch.
    EnterArea();
    ASSERT_EQ(FocusName(), "lblInputLabel_5");
    Walk("v<");  // past the hidden swatch 24 to orange: player 2
    Key(Qt::Key_Space);
    EXPECT_EQ(window.Editor().CurColor(), 2);
    // Up from swatch 22 is button 3, and seven steps right lead to 10. With colour 2 this button's
    // cell is column 6 of row 3, not column 2.
    Walk("^>>>>>>>");  // "Y"
    Key(Qt::Key_Space);
    EXPECT_TRUE(window.Editor().Cell(3, 6));
    EXPECT_FALSE(window.Editor().Cell(3, 2));
    EXPECT_EQ(Label(10).ForeColor(), kOrange);
}

TEST_F(PatternKeysTest, TabLeavesTheAreaAndGoesOnFromWhereTheFocusCameFrom)
{
    // The origin is set on purpose: Tab must go on from cmdLeft to cmdRight, although the focus is
    // on a label when the key comes.
    Controls().cmdLeft->setFocus();
    EnterArea();
    Walk(">>");
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "cmdRight");
    EnterArea();
    EXPECT_EQ(FocusName(), "lblInputLabel_3") << "the area forgot where it was";
    // Qt reports Shift+Tab as Backtab with Shift held. The area was entered from cmdRight this
    // time, so the step back ends on cmdLeft.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusName(), "cmdLeft");
}

TEST_F(PatternKeysTest, AFrameShowsTheFocusAndGoesWithIt)
{
    // One button and one swatch, so both kinds of label are covered.
    for (int index : {1, 20}) {
        SCOPED_TRACE(index);
        PatternLabel& label = Label(index);
        // Taken before the area is entered, as the reference for both later pictures.
        const QImage unfocused = Look(label);
        Controls().cmdOpen->setFocus();
        EnterArea();
        // The first round left the area at button 1, so one step down reaches swatch 20.
        if (index == 20) Walk("v");
        ASSERT_EQ(Focus(), &label);
        const QImage focused = Look(label);
        EXPECT_NE(focused, unfocused) << "the focus cannot be seen";
        // The frame keeps off the edges, where the grid lines lie.
        for (int x = 0; x < focused.width(); ++x) {
            // The top and bottom rows of pixels must be the same with and without the focus.
            EXPECT_EQ(focused.pixel(x, 0), unfocused.pixel(x, 0));
            EXPECT_EQ(focused.pixel(x, focused.height() - 1), unfocused.pixel(x, focused.height() - 1));
        }
        Key(Qt::Key_Escape);
        EXPECT_EQ(Look(label), unfocused) << "the label keeps a mark after the focus left";
    }
}

TEST_F(PatternKeysTest, AFocusedLabelThatIsHiddenGivesTheFocusBack)
{
    Switch(false);
    Controls().cmdReset->setFocus();
    EnterArea();
    // Eleven steps from button 1 reach 12, which exists for the user only in the 2-player format.
    Walk(">>>>>>>>>>>");
    ASSERT_EQ(FocusName(), "lblInputLabel_12");
    Switch(true);
    // Left to itself, Qt would pass the focus of a hidden widget along the tab order. It must go
    // back to where the area was entered from instead.
    EXPECT_EQ(FocusName(), "cmdReset");
    // Back in the area, the hidden button is passed over.
    EnterArea();
    // The remembered place is hidden now, so the area starts at its first button, not at the
    // nearest visible one, which would be 8.
    EXPECT_EQ(FocusName(), "lblInputLabel_1");
}

// --- The byte boxes -------------------------------------------------------

TEST_F(KeyboardWindowTest, ByteBoxesSayWhoseInputTheyHoldInTheCurrentFormat)
{
    auto expectBoxes = [&](const char* byte3) {
        // Only the third box changes its words with the format, so the other two are fixed here
        // and checked again on each call.
        const std::pair<QCheckBox*, std::string> boxes[] = {
            {Controls().chkByte1, "Byte 1: player 1"},
            {Controls().chkByte2, "Byte 2: player 2"},
            {Controls().chkByte3, byte3},
        };
        int caption = 1;
        for (const auto& [box, words] : boxes) {
            SCOPED_TRACE(box->objectName().toStdString());
            EXPECT_EQ(box->toolTip().toStdString(), words);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name).toStdString(),
                      words);
            // The visible caption stays short in both formats; the players appear just in the
            // tooltip and the spoken name. The counter goes up once per box, so the list must stay
            // in byte order.
            EXPECT_EQ(box->text().toStdString(), "Byte " + std::to_string(caption++));
        }
    };
    const char* const threePlayer = "Byte 3: player 3";
    const char* const twoPlayer = "Byte 3: X, Y, Z and Mode of players 1 and 2";
    {
        SCOPED_TRACE("at start-up");
        expectBoxes(threePlayer);
    }
    {
        SCOPED_TRACE("the format box unticked");
        Click(Controls().chk3Player);
        expectBoxes(twoPlayer);
        // Ticking the box again restores the 3-player words, so the change checked in the next
        // block must come from opening the movie.
        Click(Controls().chk3Player);
        expectBoxes(threePlayer);
    }
    {
        SCOPED_TRACE("a 2-player movie opened");
        // No click is made here: opening the movie has to switch the format and the words of the
        // boxes by itself.
        OpenMovie(MovieOfFrames(4, 0x07));
        expectBoxes(twoPlayer);
    }
}

}  // namespace
}  // namespace plix
