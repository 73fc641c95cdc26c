#include "frames/tests/FramesWindowFixture.h"

#include "frames/FrameAutofireCommands.h"
#include "frames/frmAutofire.h"
#include "tests/support/ReferenceAutofire.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>

#include <tuple>

namespace plix {
namespace {

using testing::Bytes;
using testing::Way;

constexpr std::int64_t kFrames = 40;

// The movie with the pattern written plainly from `origin` into the
// button's bit of frames first..last.
Bytes Autofired(const Bytes& movie, const AutofirePattern& pattern, std::int64_t origin, std::int64_t first,
                std::int64_t last, ButtonBit bit)
{
    return testing::ReferenceAutofired(
        movie, {pattern.held, pattern.released, pattern.startHeld, bit.Byte, bit.Mask()}, origin, first,
        last);
}

class FramesAutofireTest : public testing::FramesWindowTest {
protected:
    void SetUp() override
    {
        FramesWindowTest::SetUp();
        Bytes movie = testing::MovieOfFrames(kFrames);
        // Every bit varies from frame to frame, so a bit written where it should not be shows.
        for (std::int64_t frame = 1; frame <= kFrames; ++frame)
            for (int byte = 0; byte < 3; ++byte)
                RecordByte(movie, frame, byte) = static_cast<std::uint8_t>(frame * 37 + byte * 101);
        Open(movie);
        before = OnDisk();
        ShowFrames();
    }

    QAction& AutofireCommand() { return *Frames().Autofire().Actions().front(); }
    frmAutofire& Box() { return Frames().Autofire().Box(); }
    ButtonBit BitOf(int column)
    {
        return Frames().Grid().Columns()[static_cast<std::size_t>(column - 1)].Bit;
    }
    // Puts the keyboard's cell in `column` by the arrow keys, changing nothing.
    void FocusColumn(int column)
    {
        Grid().setFocus();
        Key(Qt::Key_Home);
        for (int i = 1; i < column; ++i) Key(Qt::Key_Right);
        ASSERT_EQ(Grid().FocusColumn(), column);
    }
    // Answers the open Autofire box with the pattern and presses Enter in it.
    void AnswerBox(const AutofirePattern& pattern)
    {
        ASSERT_TRUE(Box().isVisible()) << "no Autofire box";
        // Offscreen, no window manager activates the new box.
        QApplication::setActiveWindow(&Box());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Box()));
        ASSERT_TRUE(Box().HeldField().hasFocus());
        QTest::keyClicks(&Box().HeldField(), QString::number(pattern.held));
        Box().ReleasedField().setValue(pattern.released);
        if (Box().StartHeldBox().isChecked() != pattern.startHeld)
            QTest::mouseClick(&Box().StartHeldBox(), Qt::LeftButton);
        QTest::keyClick(&Box().HeldField(), Qt::Key_Return);
        EXPECT_FALSE(Box().isVisible());
        QApplication::setActiveWindow(&Frames());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Frames()));
    }
    std::string UndoText() const { return Controls().mnuUndo->text().toStdString(); }

    Bytes before;
};

struct AutofireCase {
    const char* name;
    const char* start;
    const char* duration;
    int player;
    int button;
    AutofirePattern pattern;
    std::int64_t last;  // the last frame written
    const char* undo;
    const char* written;  // the line under the grid
};

const AutofireCase kAutofireCases[] = {
    {"EveryOtherFrameHeldFirst",
     "5",
     "20",
     1,
     5,
     {1, 1, true},
     24,
     "&Undo Autofire A of player 1 in frames 5 to 24: 1 held, 1 released",
     "Autofire A of player 1 in frames 5 to 24: 1 held, 1 released"},
    {"ReleasedFirst",
     "3",
     "17",
     2,
     8,
     {2, 3, false},
     19,
     "&Undo Autofire S of player 2 in frames 3 to 19: 3 released, 2 held",
     "Autofire S of player 2 in frames 3 to 19: 3 released, 2 held"},
    {"LongHeldShortReleased",
     "1",
     "40",
     3,
     1,
     {6, 1, true},
     40,
     "&Undo Autofire ^ of player 3 in frames 1 to 40: 6 held, 1 released",
     "Autofire ^ of player 3 in frames 1 to 40: 6 held, 1 released"},
    {"ShortHeldLongReleased",
     "2",
     "39",
     1,
     6,
     {1, 7, true},
     40,
     "&Undo Autofire B of player 1 in frames 2 to 40: 1 held, 7 released",
     "Autofire B of player 1 in frames 2 to 40: 1 held, 7 released"},
    {"APatternLongerThanTheRange",
     "10",
     "4",
     2,
     2,
     {999, 999, false},
     13,
     "&Undo Autofire v of player 2 in frames 10 to 13: 999 released, 999 held",
     // One record edit makes it, and the line says what it wrote as for any.
     "Wrote frames 10 to 13 (Autofire v of player 2 in frames 10 to 13: 999 released, 999 held): player 1 "
     "unchanged; player 2 v released, others unchanged; player 3 unchanged"},
    {"ARangePastTheEndWritesTheMoviesFrames",
     "33",
     "12",
     3,
     7,
     {2, 2, true},
     40,
     "&Undo Autofire C of player 3 in frames 33 to 40: 2 held, 2 released",
     "Autofire C of player 3 in frames 33 to 40: 2 held, 2 released; frames 41 to 44 of the range were past "
     "the end of the movie"},
};

// What a failed case prints of itself: its name.
void PrintTo(const AutofireCase& c, std::ostream* out)
{
    *out << c.name;
}

class FramesAutofireWayTest : public FramesAutofireTest,
                              public ::testing::WithParamInterface<std::tuple<AutofireCase, Way>> {};

TEST_P(FramesAutofireWayTest, WritesThePatternIntoTheButtonsBitOfTheHighlightedFramesAsOneStep)
{
    const auto& [c, way] = GetParam();
    const int column = Column(c.player, c.button);
    EnterRange(c.start, c.duration);
    FocusColumn(column);
    ASSERT_TRUE(AutofireCommand().isEnabled());
    Give(AutofireCommand(), way, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    AnswerBox(c.pattern);

    const std::int64_t first = std::stoll(c.start);
    const Bytes expected = Autofired(before, c.pattern, first, first, c.last, BitOf(column));
    EXPECT_EQ(OnDisk(), expected);
    EXPECT_EQ(UndoText(), c.undo);
    EXPECT_EQ(Written(), c.written);
    EXPECT_EQ(Grid().HotFirst(), first);
    EXPECT_EQ(Grid().HotLast(), c.last);
    Undo();
    EXPECT_EQ(OnDisk(), before);
    EXPECT_FALSE(Controls().mnuUndo->isEnabled()) << "more than one step";
    Redo();
    EXPECT_EQ(OnDisk(), expected);
    EXPECT_TRUE(prompter.Done());
}

INSTANTIATE_TEST_SUITE_P(Patterns, FramesAutofireWayTest,
                         ::testing::ValuesIn(testing::EachWay(kAutofireCases)),
                         testing::CaseWayName<FramesAutofireWayTest::ParamType>);

TEST_F(FramesAutofireTest, TheBoxKeepsThePatternAndACtrlShiftDragPaintsItFromThePressedFrame)
{
    const AutofirePattern pattern{3, 2, false};
    const int column = Column(2, 5);
    EnterRange("1", "5");
    FocusColumn(column);
    Trigger(&AutofireCommand());
    AnswerBox(pattern);
    const Bytes autofired = Autofired(before, pattern, 1, 1, 5, BitOf(column));
    ASSERT_EQ(OnDisk(), autofired);

    // Asked again, the box holds what was given; Cancel changes nothing.
    Trigger(&AutofireCommand());
    ASSERT_TRUE(Box().isVisible());
    EXPECT_EQ(Box().HeldField().value(), 3);
    EXPECT_EQ(Box().ReleasedField().value(), 2);
    EXPECT_FALSE(Box().StartHeldBox().isChecked());
    EXPECT_EQ(Frames().Autofire().Pattern(), pattern);
    QTest::keyClick(&Box().HeldField(), Qt::Key_Escape);
    EXPECT_FALSE(Box().isVisible());
    QApplication::setActiveWindow(&Frames());
    EXPECT_EQ(OnDisk(), autofired);

    // Down from frame 12 in another column: while the button is held the
    // cells show what the release will write.
    const int other = Column(3, 6);
    QWidget* viewport = Grid().viewport();
    const Qt::KeyboardModifiers keys = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::mousePress(viewport, Qt::LeftButton, keys, Grid().CellRect(12, other).center());
    const QPoint end = Grid().CellRect(20, other).center();
    QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, keys);
    QApplication::sendEvent(viewport, &move);
    const Bytes down = Autofired(autofired, pattern, 12, 12, 20, BitOf(other));
    for (std::int64_t frame = 12; frame <= 20; ++frame) {
        const std::uint8_t byte = down.at(static_cast<std::size_t>(64 + 3 * (frame - 1) + BitOf(other).Byte));
        EXPECT_EQ(Grid().PaintOf(frame, other).fill.has_value(), (byte & BitOf(other).Mask()) == 0)
            << "frame " << frame;
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, keys, end);
    EXPECT_EQ(OnDisk(), down);
    EXPECT_EQ(UndoText(), "&Undo Autofire B of player 3 in frames 12 to 20: 2 released, 3 held");

    // Up from frame 38: the pattern counts from there, backwards too.
    Drag(38, 25, other, keys);
    const Bytes up = Autofired(down, pattern, 38, 25, 38, BitOf(other));
    EXPECT_EQ(OnDisk(), up);
    Undo();
    EXPECT_EQ(OnDisk(), down);

    // Ctrl+Shift on the frame numbers still picks rows.
    ClickCell(30, 0, keys);
    EXPECT_EQ(OnDisk(), down);
    EXPECT_EQ(Controls().txtStart->text().toStdString(), "30");
    EXPECT_EQ(Controls().txtDuration->text().toStdString(), "9");
    EXPECT_TRUE(prompter.Done());
}

TEST_F(FramesAutofireTest, AColumnWhoseByteIsUntickedIsLeftAlone)
{
    // Player 2's buttons are byte 2.
    SelectBytes({true, false, true});
    const int locked = Column(2, 5);
    EnterRange("1", "10");
    FocusColumn(locked);
    Trigger(&AutofireCommand());
    AnswerBox({1, 1, true});
    EXPECT_EQ(OnDisk(), before);
    EXPECT_EQ(Written(),
              "A of player 2 is locked: byte 2 is not ticked (Alt+2 or a click on its band ticks it)");
    Drag(3, 9, locked, Qt::ControlModifier | Qt::ShiftModifier);
    ClickCell(4, locked);
    EXPECT_EQ(OnDisk(), before);
    EXPECT_FALSE(Controls().mnuUndo->isEnabled());

    // A ticked byte's column is written as ever.
    const int open = Column(3, 5);
    FocusColumn(open);
    Trigger(&AutofireCommand());
    AnswerBox({1, 1, true});
    EXPECT_EQ(OnDisk(), Autofired(before, {1, 1, true}, 1, 1, 10, BitOf(open)));
    EXPECT_TRUE(prompter.Done());
}

TEST_F(FramesAutofireTest, WithoutFramesOfTheMovieHighlightedOrAMovieAutofireIsDisabled)
{
    EnterRange("41", "3");
    EXPECT_FALSE(AutofireCommand().isEnabled());
    QTest::keySequence(&Grid(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    EXPECT_FALSE(Box().isVisible());
    EnterRange("40", "1");
    EXPECT_TRUE(AutofireCommand().isEnabled());
    CloseMovie();
    EXPECT_FALSE(AutofireCommand().isEnabled());
    EXPECT_EQ(OnDisk(), before);
}

}  // namespace
}  // namespace plix
