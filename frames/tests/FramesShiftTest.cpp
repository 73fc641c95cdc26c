/*
 * Drives the commands that insert, clone, delete and cut off frames through keys, menus and number
 * boxes, and compares the file on disk with a reference edit computed apart from the window. A
 * test writes a movie, opens it, chooses a range in the main window's boxes and gives a command,
 * typing a count if a box asks for one. It then checks bytes, range, grid and menu texts, and in
 * the command tests undoes and redoes the step. Later tests cover the menus' contents, refused
 * numbers and the ranges for which commands are disabled.
 */
#include "frames/tests/FramesWindowFixture.h"

#include "frames/FrameCompareCommands.h"

#include "frames/FrameClipCommands.h"
#include "frames/FrameShiftCommands.h"
#include "frames/InsertCount.h"
#include "frames/frmCloneTimes.h"
#include "frames/frmInsertFrames.h"
#include "session/MovieMessages.h"
#include "tests/support/ReferenceShifts.h"
#include "tests/support/SameBytes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <optional>
#include <tuple>

namespace plix {
namespace {

using testing::Bytes;
using testing::MovieOfFrames;
using testing::MovieOfNumberedFrames;

constexpr std::int64_t kFrames = 20;

std::size_t OffsetOf(std::int64_t frame)
{
    // Frames count from 1 and take three bytes after a 64-byte header: frame 1 is at 64, frame 3
    // at 70.
    return static_cast<std::size_t>(64 + 3 * (frame - 1));
}

class FramesShiftTest : public testing::FramesWindowTest {
protected:
    // Found by object name, so the tests do not depend on the order of the actions.
    QAction& Command(const char* name) { return CommandNamed(Frames().Shifts().Actions(), name); }
    std::string Shown(const QAction* action) const { return action->text().toStdString(); }
    std::string MovieLength() const { return Controls().lblFrame[3]->text().toStdString(); }

    // Player 1's Up in `frame` as the grid says it and as `movie` holds it.
    std::string UpCell(std::int64_t frame) { return Grid().CellText(frame, Column(1, 1)); }
    // What the cell says when it holds `movie`'s frame, in a row the last change wrote or not.
    std::string UpCellOf(const Bytes& movie, std::int64_t frame)
    {
        // A clear bit means held. at() throws for a frame `movie` does not have, so a wrong row
        // ends the test instead of reading past the bytes.
        const bool held = (movie.at(OffsetOf(frame)) & 0x01) == 0;
        // Which rows count as changed is taken from the grid itself. A comparison with this text
        // therefore checks the held state, not the extent of the last change.
        const bool lastChange = frame >= Grid().HotFirst() && frame <= Grid().HotLast();
        return "Frame " + std::to_string(frame) + ", player 1, Up " + (held ? "held" : "released") +
               (lastChange ? ", last change" : "");
    }

    // Types `count` into the Insert Frames box and presses Enter.
    void AnswerInsertBox(const std::string& count) { AnswerNumberBox(Frames().Shifts().InsertBox(), count); }
    // The same in the Clone Frames Number of Times box.
    void AnswerCloneTimesBox(const std::string& times)
    {
        AnswerNumberBox(Frames().Shifts().CloneTimesBox(), times);
    }

    // Shared by both boxes. An empty `count` types nothing and just presses Enter.
    void AnswerNumberBox(NumberBox& box, const std::string& count)
    {
        // A failed ASSERT leaves this function but not the test that called it, so the caller's
        // own checks still run.
        ASSERT_TRUE(box.isVisible()) << "no " << box.windowTitle().toStdString() << " box";
        // Offscreen, no window manager activates the new box.
        QApplication::setActiveWindow(&box);
        // Keys must not be sent before the box is active, as its field has the focus only then.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        EXPECT_TRUE(box.Field().hasFocus());
        QTest::keyClicks(&box.Field(), QString::fromStdString(count));
        QTest::keyClick(&box.Field(), Qt::Key_Return);
        // A taken number closes the box and a refused one leaves it open. In the second case the
        // box stays the active window, so that the caller can look at its field and press Escape.
        if (!box.isVisible()) {
            // What the window manager does when the box goes.
            QApplication::setActiveWindow(&Frames());
            EXPECT_TRUE(QTest::qWaitForWindowActive(&Frames()));
        }
    }
};

// How a command is chosen.
using testing::Way;

// One command on a movie of 20 frames: what is chosen and typed before it, and what the window
// must show after it. `count` is null for a command that asks nothing.
struct ShiftCase {
    const char* name;
    const char* action;
    QKeySequence key;   // empty: none
    const char* count;  // typed into the Insert Frames box, when it asks
    const char* start;  // the range chosen before
    const char* duration;
    // The expected bytes are computed from this, so the case need not spell them out.
    testing::Shift made;     // the move it makes, as the shared reference gives it
    const char* startAfter;  // the range after
    const char* durationAfter;
    const char* undo;
    std::int64_t frameCount;  // after it
    std::int64_t rowBelow;    // a row in the movie before and after, which shows another frame when moved
    const char* written;      // the line under the grid after it
};

// For the first case, two blanks before frame 3 make 22 frames and select 3 and 4. Row 5 then
// shows the old frame 3, which is held, where the old frame 5 was released. Delete takes out 3 and
// 4, so row 7 shows the old frame 9. Truncate keeps 1 to 4 and row 4 stays as it was.
const ShiftCase kShiftCases[] = {
    {"InsertBlankFramesBeforeTheSelection", "mnuInsertFrames", QKeySequence(Qt::Key_Insert), nullptr, "3",
     "2", testing::Shift::InsertBlank(3, 2), "3", "2", "&Undo Insert 2 blank frames at frame 3", 22, 5,
     "Insert 2 blank frames at frame 3: the frames after it moved down 2"},
    {"InsertTheNumberOfFramesTyped", "mnuInsertNumber", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert),
     "5", "3", "2", testing::Shift::InsertBlank(3, 5), "3", "5", "&Undo Insert 5 blank frames at frame 3", 25,
     8, "Insert 5 blank frames at frame 3: the frames after it moved down 5"},
    {"CloneRightAfterTheSelection", "mnuCloneFrames", QKeySequence(Qt::CTRL | Qt::Key_Insert), nullptr, "3",
     "2", testing::Shift::Clone(3, 2, 1), "5", "2", "&Undo Clone frames 3 to 4", 22, 8,
     "Clone frames 3 to 4: the frames after it moved down 2"},
    {"DeleteTheSelection", "mnuDeleteFrames", QKeySequence(Qt::CTRL | Qt::Key_Delete), nullptr, "3", "2",
     testing::Shift::Delete(3, 2), "3", "1", "&Undo Delete frames 3 to 4", 18, 7,
     "Delete frames 3 to 4: the frames after it moved up 2"},
    {"TruncateAfterTheSelection", "mnuTruncate", QKeySequence(), nullptr, "3", "2",
     testing::Shift::TruncateTo(4), "4", "1", "&Undo Truncate movie to 4 frames", 4, 4,
     "Truncate movie to 4 frames"},
    // Frames 18 to 22 of a movie of 20: each works on frames 18 to 20 and says what it left out.
    {"InsertAsManyBlankFramesAsTheRangeHasInTheMovie", "mnuInsertFrames", QKeySequence(Qt::Key_Insert),
     nullptr, "18", "5", testing::Shift::InsertBlank(18, 3), "18", "3",
     "&Undo Insert 3 blank frames at frame 18", 23, 18,
     "Insert 3 blank frames at frame 18: the frames after it moved down 3; frames 21 to 22 of the range "
     "were past the end of the movie"},
    {"InsertTheNumberTypedBeforeARangePastTheEnd", "mnuInsertNumber",
     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert), "2", "18", "5", testing::Shift::InsertBlank(18, 2),
     "18", "2", "&Undo Insert 2 blank frames at frame 18", 22, 18,
     "Insert 2 blank frames at frame 18: the frames after it moved down 2"},
    {"CloneTheFramesOfARangePastTheEnd", "mnuCloneFrames", QKeySequence(Qt::CTRL | Qt::Key_Insert), nullptr,
     "18", "5", testing::Shift::Clone(18, 3, 1), "21", "3", "&Undo Clone frames 18 to 20", 23, 20,
     "Clone frames 18 to 20; frames 21 to 22 of the range were past the end of the movie"},
    {"DeleteOnlyTheFramesOfARangePastTheEnd", "mnuDeleteFrames", QKeySequence(Qt::CTRL | Qt::Key_Delete),
     nullptr, "18", "5", testing::Shift::Delete(18, 3), "17", "1", "&Undo Delete frames 18 to 20", 17, 17,
     "Delete frames 18 to 20; frames 21 to 22 of the range were past the end of the movie"},
};

// Each case is run by more than one way of giving the command, and the outcome must not depend on
// the way.
class FramesShiftCommandTest : public FramesShiftTest,
                               public ::testing::WithParamInterface<std::tuple<ShiftCase, Way>> {};

TEST_P(FramesShiftCommandTest, ChangesTheFileSelectsWhatItMadeAndIsOneUndoableStep)
{
    const auto& [c, way] = GetParam();
    Bytes movie = MovieOfFrames(kFrames);
    // Up held in every third frame, so that a row moved shows it.
    for (std::int64_t frame = 1; frame <= kFrames; ++frame)
        RecordByte(movie, frame, 0) = frame % 3 ? 0xFF : 0xFE;
    Open(movie);
    ShowFrames();
    EnterRange(c.start, c.duration);
    QAction& command = Command(c.action);
    ASSERT_TRUE(command.isEnabled());
    Give(command, way, c.key);
    // Give returns while the box is still open, so the number can be typed from here.
    if (c.count) AnswerInsertBox(c.count);

    // Worked out from the bytes as first written, not from the file the command has changed.
    const Bytes expected = testing::ReferenceShifted(movie, c.made);
    EXPECT_TRUE(testing::SameBytes(OnDisk(), expected));
    EXPECT_EQ(Start(), c.startAfter);
    EXPECT_EQ(Duration(), c.durationAfter);
    EXPECT_EQ(MovieLength(), MovieMessages::MovieLengthText(static_cast<std::int32_t>(c.frameCount)));
    EXPECT_EQ(Grid().FrameCount(), c.frameCount);
    EXPECT_EQ(UpCell(c.rowBelow), UpCellOf(expected, c.rowBelow));
    EXPECT_EQ(Written(), c.written);
    // The list holds pointers to the actions, so the texts read from it after Undo and Redo are
    // the current ones.
    const QList<QAction*> edit = Frames().EditMenu().actions();
    // Guards the two indexes below.
    ASSERT_GE(edit.size(), 2);
    EXPECT_EQ(Shown(edit[0]), c.undo);
    EXPECT_EQ(Shown(edit[1]), "&Redo");

    Settle();
    Undo();
    EXPECT_EQ(OnDisk(), movie);
    // Undo also brings back the range from before, not just the bytes: after Delete of 3 to 4 the
    // start is 3 again.
    EXPECT_EQ(Start(), c.start);
    EXPECT_EQ(Grid().FrameCount(), kFrames);
    EXPECT_EQ(UpCell(c.rowBelow), UpCellOf(movie, c.rowBelow));
    EXPECT_EQ(MovieLength(), MovieMessages::MovieLengthText(kFrames));
    // Takes "&Undo" off the expected text and puts "&Redo" in its place: "&Undo Delete frames 3 to
    // 4" becomes "&Redo Delete frames 3 to 4".
    EXPECT_EQ(Shown(edit[1]), "&Redo" + std::string(c.undo).substr(std::string("&Undo").size()));
    Redo();
    // Redo must give the very bytes of the first run and select the same frames as it did.
    EXPECT_EQ(OnDisk(), expected);
    EXPECT_EQ(Start(), c.startAfter);
    EXPECT_EQ(Duration(), c.durationAfter);
}

INSTANTIATE_TEST_SUITE_P(Commands, FramesShiftCommandTest, ::testing::ValuesIn(testing::EachWay(kShiftCases)),
                         testing::CaseWayName<FramesShiftCommandTest::ParamType>);

// Every shared reference edit through the window's own command, on the
// frames the selection gives it, with the markers beside the movie.
class FramesSharedShiftTest : public FramesShiftTest,
                              public ::testing::WithParamInterface<testing::ShiftCase> {
protected:
    QAction& PasteInsert()
    {
        for (QAction* action : Frames().Clips().Actions())
            if (action->objectName() == QLatin1String("mnuPasteInsert")) return *action;
        // Thrown because a reference has to be returned; the test then fails with this text and no
        // null pointer is used.
        throw std::runtime_error("no Paste Insert");
    }
    std::string MarkersOnDisk() const { return testing::TempDir::TextOf(m_path + ".markers"); }

    // Selects the frames and gives the command that make `shift`.
    void MakeThroughWindow(const testing::Shift& shift)
    {
        const std::string frame = std::to_string(shift.frame);
        const std::string count = std::to_string(shift.count);
        // Each kind is put into a range and a command. The range has to be entered first, as the
        // commands take their frames from it.
        switch (shift.kind) {
            case testing::ShiftKind::InsertBlank:
                // A range of one frame, so that the number inserted can come only from what is
                // typed into the box.
                EnterRange(frame, "1");
                Trigger(&Command("mnuInsertNumber"));
                AnswerInsertBox(count);
                break;
            case testing::ShiftKind::Clone:
                EnterRange(frame, count);
                // One copy is what plain Clone makes; this break leaves the switch. Other numbers
                // of copies go through the box.
                if (shift.times == 1) {
                    Trigger(&Command("mnuCloneFrames"));
                    break;
                }
                Trigger(&Command("mnuCloneTimes"));
                AnswerCloneTimesBox(std::to_string(shift.times));
                break;
            case testing::ShiftKind::Delete:
                EnterRange(frame, count);
                Trigger(&Command("mnuDeleteFrames"));
                break;
            case testing::ShiftKind::Truncate:
                // `frame` is the last one kept. A range of just that frame ends there, and
                // Truncate removes what follows the range.
                EnterRange(frame, "1");
                Trigger(&Command("mnuTruncate"));
                break;
            case testing::ShiftKind::PasteInsert:
                // The clip is put on the clipboard as text, the form in which the window's own
                // Copy leaves it.
                QGuiApplication::clipboard()->setText(QString::fromStdString(shift.ClipText()));
                SelectBytes({true, true, true});
                EnterRange(frame, "1");
                Trigger(&PasteInsert());
                break;
        }
    }
};

// The shared cases the window has a command for. Every command works on
// selected frames of the movie, so none appends or truncates to 0 frames or
// past the end, Truncate needs a frame after the selection; Clone makes one
// copy, Clone Frames Number of Times the others.
std::vector<testing::ShiftCase> WindowCases()
{
    std::vector<testing::ShiftCase> cases;
    for (const testing::ShiftCase& c : testing::ReferenceShiftCases()) {
        const testing::Shift& shift = c.shift;
        const std::int64_t frames = c.Before().FrameCount();
        const bool inserts =
            shift.kind == testing::ShiftKind::InsertBlank || shift.kind == testing::ShiftKind::PasteInsert;
        // With 20 frames, an insertion before frame 21 would append, and no selected frame of the
        // movie stands there.
        if (inserts && shift.frame > frames) continue;
        // Frame 0 cannot be selected, and at the last frame or past it nothing follows that could
        // be removed.
        if (shift.kind == testing::ShiftKind::Truncate && (shift.frame < 1 || shift.frame >= frames))
            continue;
        cases.push_back(c);
    }
    return cases;
}

TEST_P(FramesSharedShiftTest, TheWindowsCommandMakesTheReferenceEditAsOneUndoableStep)
{
    const testing::ShiftCase& c = GetParam();
    const testing::RecordModel before = c.Before();
    const testing::RecordModel after = c.After().movie;
    // Like the movie, the markers must be on disk before Open. Without markers no file is made.
    if (!before.markers.empty())
        std::ofstream(dir.File("movie.pxr.markers"), std::ios::binary) << before.MarkersText();
    Open(before.File());
    ShowFrames();
    MakeThroughWindow(c.shift);

    EXPECT_TRUE(testing::SameBytes(OnDisk(), after.File()));
    // The markers file has to follow the frames: a marker behind an edit moves with them, as the
    // reference has it.
    EXPECT_EQ(MarkersOnDisk(), after.MarkersText());
    EXPECT_EQ(Grid().FrameCount(), after.FrameCount());
    EXPECT_EQ(MovieLength(), MovieMessages::MovieLengthText(static_cast<std::int32_t>(after.FrameCount())));
    EXPECT_EQ(Shown(Controls().mnuUndo), "&Undo " + c.words);

    Settle();
    Undo();
    EXPECT_TRUE(testing::SameBytes(OnDisk(), before.File()));
    EXPECT_EQ(MarkersOnDisk(), before.MarkersText());
    EXPECT_EQ(Grid().FrameCount(), before.FrameCount());
    // One Undo must be enough to reach the opened movie. A command made of two steps would leave a
    // second one to undo here.
    EXPECT_FALSE(Controls().mnuUndo->isEnabled()) << "more than one step";
    Redo();
    EXPECT_TRUE(testing::SameBytes(OnDisk(), after.File()));
    // Redo must move the markers again along with the frames.
    EXPECT_EQ(MarkersOnDisk(), after.MarkersText());
    EXPECT_TRUE(prompter.Done());
}

INSTANTIATE_TEST_SUITE_P(Shared, FramesSharedShiftTest, ::testing::ValuesIn(WindowCases()),
                         [](const auto& info) { return testing::TestNameOf(info.param); });

TEST_F(FramesShiftTest, TheEditMenuHoldsTheMainWindowsUndoAndRedoThenTheCommands)
{
    Open(MovieOfFrames(kFrames));
    ShowFrames();
    // Asserted before the cast and the calls on the result, which would otherwise go through a
    // null pointer.
    ASSERT_NE(Frames().layout()->menuBar(), nullptr);
    const auto* bar = qobject_cast<QMenuBar*>(Frames().layout()->menuBar());
    ASSERT_NE(bar, nullptr);
    // Edit comes first; Search, Markers and View follow it.
    ASSERT_EQ(bar->actions().size(), 4);
    EXPECT_EQ(bar->actions()[0]->menu(), &Frames().EditMenu());
    EXPECT_EQ(Frames().EditMenu().title().toStdString(), "&Edit");

    const QList<QAction*> items = Frames().EditMenu().actions();
    // Undo, Redo, History and a separator make 4; the 22 entries of `expected` follow.
    ASSERT_EQ(items.size(), 26);
    EXPECT_EQ(items[0], Controls().mnuUndo);
    EXPECT_EQ(items[1], Controls().mnuRedo);
    EXPECT_EQ(items[2], Controls().mnuHistory);
    EXPECT_TRUE(items[3]->isSeparator());
    // A null text stands for a separator.
    struct Item {
        const char* text;
        QKeySequence key;
    };
    // The frame-moving commands (whole frames, then the ticked bytes alone),
    // the clipboard's, autofire and those that highlight frames, a separator
    // between each; the grid's menu holds the same.
    const Item expected[] = {
        {"&Insert Blank Frames", QKeySequence(Qt::Key_Insert)},
        {"Insert &Number of Frames...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert)},
        {"C&lone Frames", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {"Clone Frames Number &of Times...", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Insert)},
        {"&Delete Frames", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"Truncate Mo&vie", QKeySequence()},
        {"Insert Blank Frames for Tic&ked Bytes", QKeySequence(Qt::ALT | Qt::Key_Insert)},
        {"Clone Frames for Ticked &Bytes", QKeySequence()},
        {"Delete Frames for Ticked B&ytes", QKeySequence(Qt::ALT | Qt::Key_Delete)},
        {nullptr, QKeySequence()},
        {"Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"&Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"Paste In&sert", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
        {"Paste &Merge", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)},
        {"Cl&ear", QKeySequence(Qt::Key_Delete)},
        {nullptr, QKeySequence()},
        {"Auto&fire...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
        {nullptr, QKeySequence()},
        {"Select &All", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"Select Bet&ween Markers", QKeySequence()},
        {"Reselect Last Chan&ge", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
    };
    // The grid's menu ends with Take From Other Movie after a separator.
    const QList<QAction*> grid = Frames().GridMenu().actions();
    // The 22 entries shared with the Edit menu, then a separator and one more command.
    ASSERT_EQ(grid.size(), 24);
    EXPECT_TRUE(grid[22]->isSeparator());
    EXPECT_EQ(grid[23], &Frames().Compare().TakeAction());
    for (int i = 0; i < 22; ++i) {
        SCOPED_TRACE(expected[i].text ? expected[i].text : "separator");
        // Skips the four entries at the top that the grid's menu does not have.
        QAction* item = items[i + 4];
        if (!expected[i].text) {
            EXPECT_TRUE(item->isSeparator());
            EXPECT_TRUE(grid[i]->isSeparator());
            continue;
        }
        EXPECT_EQ(Shown(item), expected[i].text);
        EXPECT_EQ(item->shortcut(), expected[i].key);
        // A window shortcut works wherever the focus is in the Frames window, not just in the
        // grid.
        EXPECT_EQ(item->shortcutContext(), Qt::WindowShortcut);
        // The very same action is in both menus, so its text, key and enabled state cannot differ
        // between them.
        EXPECT_EQ(grid[i], item);
    }

    // The main window's Edit menu is as it was.
    const QList<QAction*> main = Controls().mnuEdit->actions();
    // The frame commands belong to the Frames window and must not turn up in the main window's
    // menu.
    ASSERT_EQ(main.size(), 3);
    EXPECT_EQ(main[0], Controls().mnuUndo);
    EXPECT_EQ(main[1], Controls().mnuRedo);
    EXPECT_EQ(main[2], Controls().mnuHistory);

    // A step taken in the main window is named here at once.
    EnterRange("2", "3");
    Click(Controls().cmdInsert);
    // No refresh is needed, as this entry is the main window's own Undo action. The range 2 with
    // length 3 ends at frame 4.
    EXPECT_EQ(Shown(items[0]), "&Undo Insert into frames 2 to 4");
    EXPECT_TRUE(items[0]->isEnabled());
}

TEST_F(FramesShiftTest, TheX11CopyAndPasteKeysClonePlainlyOrDoNothing)
{
    const Bytes movie = MovieOfFrames(kFrames);
    Open(movie);
    ShowFrames();
    EnterRange("3", "2");
    // Shift+Insert pastes on X11; here nothing takes it, wherever the focus is.
    for (QWidget* focus : {static_cast<QWidget*>(&Grid()), static_cast<QWidget*>(&Frames().Written())}) {
        // Tried with the grid and with the label, since a focused widget may take a key before the
        // shortcuts see it.
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(OnDisk(), movie);
        EXPECT_FALSE(Controls().mnuUndo->isEnabled());
    }
    // Ctrl+Insert copies on X11; a label whose text can be selected does not take it from Clone.
    QLabel& written = Frames().Written();
    written.setFocus();
    // Without the focus on the label the key would reach Clone anyway and the test would show
    // nothing.
    ASSERT_TRUE(written.hasFocus());
    QTest::keyClick(&written, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(
        testing::SameBytes(OnDisk(), testing::ReferenceShifted(movie, testing::Shift::Clone(3, 2, 1))));
    EXPECT_EQ(Controls().mnuUndo->text().toStdString(), "&Undo Clone frames 3 to 4");
}

TEST_F(FramesShiftTest, TheInsertFramesBoxExplainsAWrongNumberAndChangesNothing)
{
    const Bytes movie = MovieOfFrames(kFrames);
    Open(movie);
    ShowFrames();
    EnterRange("3", "2");
    frmInsertFrames& box = Frames().Shifts().InsertBox();
    // Below the least count, no number, nothing, negative, and 2147483648, one more than a 32-bit
    // signed integer holds.
    for (const char* typed : {"0", "abc", "", "-1", "2147483648"}) {
        SCOPED_TRACE(typed);
        QTest::keyClick(&Grid(), Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(box.isVisible());
        EXPECT_EQ(box.windowTitle().toStdString(), "Insert Frames");
        const QLabel* caption = box.findChild<QLabel*>();
        ASSERT_NE(caption, nullptr);
        // The caption gives what still fits: 2147483647 - 20 frames = 2147483627. The box itself
        // refuses only numbers outside 1 to 2147483647, which is why its message names the larger
        // limit.
        EXPECT_EQ(caption->text().toStdString(), "&Blank frames to insert before frame 3 (1 to 2147483627):");
        EXPECT_EQ(caption->buddy(), &box.CountField());
        // Must be expected before Enter is pressed, as the message comes up while the answer is
        // handled.
        prompter.ExpectMessage(FramesMessages::kInsertFramesTitle,
                               "Please enter a number of frames from 1 to 2147483647");
        AnswerInsertBox(typed);
        EXPECT_TRUE(prompter.Done());
        EXPECT_TRUE(box.isVisible()) << "the box closed on a refused number";
        // The refused text is left selected, so that the next typing replaces it.
        EXPECT_EQ(box.CountField().selectedText(), box.CountField().text());
        EXPECT_EQ(OnDisk(), movie);
        QTest::keyClick(&box.CountField(), Qt::Key_Escape);
        EXPECT_FALSE(box.isVisible());
        // The next pass opens the box by a window shortcut, which needs the Frames window active
        // again.
        QApplication::setActiveWindow(&Frames());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frames()));
    }
    // A count the box takes, too many for the movie: the session says so.
    QTest::keyClick(&Grid(), Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
    prompter.ExpectMessage(MovieMessages::kInvalidFrameRangeTitle, MovieMessages::kFrameLimitText);
    // The box takes this number, but 20 + 2147483647 frames are over the limit, so the session
    // refuses it. The box has closed by then, and the file, the range and the history stay as they
    // were.
    AnswerInsertBox("2147483647");
    EXPECT_TRUE(prompter.Done());
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(OnDisk(), movie);
    EXPECT_EQ(Start(), "3");
    EXPECT_EQ(Duration(), "2");
    EXPECT_FALSE(Controls().mnuUndo->isEnabled());
}

TEST_F(FramesShiftTest, TheCloneTimesBoxTakesAsManyCopiesAsFitAndExplainsTheOthers)
{
    const Bytes movie = MovieOfNumberedFrames(kFrames);
    Open(movie);
    ShowFrames();
    EnterRange("3", "2");
    frmCloneTimes& box = Frames().Shifts().CloneTimesBox();
    // Two frames in a movie of 20: (2147483647 - 20) / 2 copies fit.
    for (const char* typed : {"0", "abc", "", "1073741814"}) {
        SCOPED_TRACE(typed);
        QTest::keyClick(&Grid(), Qt::Key_Insert, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_TRUE(box.isVisible());
        EXPECT_EQ(box.windowTitle().toStdString(), "Clone Frames");
        const QLabel* caption = box.findChild<QLabel*>();
        ASSERT_NE(caption, nullptr);
        // 2147483627 / 2 is rounded down to 1073741813, since half a copy cannot be inserted.
        EXPECT_EQ(caption->text().toStdString(),
                  "&Copies of frames 3 to 4 to insert after them (1 to 1073741813):");
        EXPECT_EQ(caption->buddy(), &box.TimesField());
        prompter.ExpectMessage("Clone Frames", "Please enter a number of copies from 1 to 1073741813");
        AnswerCloneTimesBox(typed);
        EXPECT_TRUE(prompter.Done());
        EXPECT_TRUE(box.isVisible()) << "the box closed on a refused number";
        EXPECT_EQ(OnDisk(), movie);
        QTest::keyClick(&box.TimesField(), Qt::Key_Escape);
        EXPECT_FALSE(box.isVisible());
        QApplication::setActiveWindow(&Frames());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frames()));
    }
    QTest::keyClick(&Grid(), Qt::Key_Insert, Qt::ControlModifier | Qt::AltModifier);
    // Four copies of two frames make 8 new frames, 5 to 12, right after the frames copied.
    AnswerCloneTimesBox("4");
    EXPECT_TRUE(
        testing::SameBytes(OnDisk(), testing::ReferenceShifted(movie, testing::Shift::Clone(3, 2, 4))));
    EXPECT_EQ(Shown(Controls().mnuUndo), "&Undo Clone frames 3 to 4 4 times");
    // The copies are highlighted, as after Clone.
    EXPECT_EQ(Start(), "5");
    EXPECT_EQ(Duration(), "8");
    Undo();
    EXPECT_EQ(OnDisk(), movie);
    // All four copies are one step, so a single Undo removes them together.
    EXPECT_FALSE(Controls().mnuUndo->isEnabled()) << "more than one step";
}

TEST_F(FramesShiftTest, WithoutFramesOfTheMovieSelectedOrWithoutAMovieTheCommandsAreDisabled)
{
    const Bytes movie = MovieOfFrames(kFrames);
    Open(movie);
    ShowFrames();
    // Counts the enabled commands, so that one number shows whether all, all but Truncate or none
    // can be given.
    const auto enabled = [&] {
        int count = 0;
        for (const QAction* action : Frames().Shifts().Actions()) count += action->isEnabled() ? 1 : 0;
        return count;
    };
    // Frames 1 to 19 leave frame 20 for Truncate to remove, so all six are enabled.
    EnterRange("1", "19");
    EXPECT_EQ(enabled(), 6);
    // Presses the five shortcuts; Truncate has none. Neither a box nor a change may come of them.
    const auto pressEveryKey = [&] {
        for (const QKeyCombination key : {QKeyCombination(Qt::Key_Insert), Qt::CTRL | Qt::Key_Insert,
                                          Qt::CTRL | Qt::SHIFT | Qt::Key_Insert,
                                          Qt::CTRL | Qt::ALT | Qt::Key_Insert, Qt::CTRL | Qt::Key_Delete})
            QTest::keySequence(&Grid(), QKeySequence(key));
        EXPECT_FALSE(Frames().Shifts().InsertBox().isVisible());
        EXPECT_FALSE(Frames().Shifts().CloneTimesBox().isVisible());
        EXPECT_EQ(OnDisk(), movie);
    };
    // Past the end of the movie.
    EnterRange("21", "2");
    // The range starts at 21 in a movie of 20, so none of its frames is in the movie. A range that
    // merely ends past the movie still leaves the others enabled, as the next cases show.
    EXPECT_EQ(enabled(), 0);
    pressEveryKey();
    // A start that is no frame number.
    Retype(*Controls().txtStart, "x");
    EXPECT_EQ(enabled(), 0);
    pressEveryKey();
    // Up to the last frame, or past it: no frame follows for Truncate to remove, and it would change nothing.
    QAction& truncate = Command("mnuTruncate");
    // Frame 20 alone, and 20 to 22: both reach the last frame, so just Truncate drops out and five
    // remain.
    for (const char* duration : {"1", "3"}) {
        SCOPED_TRACE(duration);
        EnterRange("20", duration);
        EXPECT_EQ(enabled(), 5);
        EXPECT_FALSE(truncate.isEnabled());
        // Given although disabled, the command must leave the file and the history alone.
        Trigger(&truncate);
        EXPECT_EQ(OnDisk(), movie);
        EXPECT_FALSE(Controls().mnuUndo->isEnabled());
    }
    // One frame earlier, frame 20 follows the range and Truncate comes back.
    EnterRange("19", "1");
    EXPECT_TRUE(truncate.isEnabled());

    CloseMovie();
    EXPECT_EQ(enabled(), 0);
    // With no movie open, giving each command directly must still open no box.
    for (QAction* action : Frames().Shifts().Actions()) Trigger(action);
    EXPECT_FALSE(Frames().Shifts().InsertBox().isVisible());
    EXPECT_FALSE(Frames().Shifts().CloneTimesBox().isVisible());
}

}  // namespace
}  // namespace plix
