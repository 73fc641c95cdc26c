/*
 * Drives the Frames window and the main window together to check that each of the three record
 * bytes has one tick, shown alike by the column bands, the menu items and the main window's boxes.
 * Unticking a byte locks its columns. The tests then try the edits the window offers against a
 * locked byte and compare the file on disk with bytes worked out separately. Edits aimed at a
 * locked column are refused with a message, while edits of a range write only the ticked bytes.
 * The last tests cover inserting whole frames and the wording after a paste.
 */
#include "frames/tests/FramesWindowFixture.h"

#include "frames/FrameClipCommands.h"
#include "frames/FramePlayerCommands.h"
#include "session/MovieMessages.h"
#include "tests/support/ReferenceShifts.h"
#include "tests/support/SameBytes.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

namespace plix {
namespace {

using testing::Bytes;

constexpr std::int64_t kFrames = 20;
constexpr std::uint8_t kThreePlayerFlag = 0x27;
constexpr std::uint8_t kTwoPlayerFlag = 0x07;

class FramesPlayersTest : public testing::FramesWindowTest {
protected:
    std::array<QCheckBox*, 3> ByteBoxes() const
    {
        // Index 0 is byte 1, and the ticks, locks and menu items below use the same order, so
        // their arrays can be compared directly.
        return {Controls().chkByte1, Controls().chkByte2, Controls().chkByte3};
    }
    std::array<bool, 3> BoxTicks() const
    {
        const auto boxes = ByteBoxes();
        return {boxes[0]->isChecked(), boxes[1]->isChecked(), boxes[2]->isChecked()};
    }
    // Whether each byte's first band shows it locked.
    std::array<bool, 3> BandLocks()
    {
        std::array<bool, 3> locked{};
        // In the 2-player format byte 3 has two bands and only the first is looked at here; the
        // other has to be checked by its own index.
        for (std::size_t b = 0; b < 3; ++b) locked[b] = Grid().IsBandLocked(BandOf(static_cast<int>(b)));
        return locked;
    }
    std::array<bool, 3> ItemTicks()
    {
        const auto& items = Frames().Players().Actions();
        return {items[0]->isChecked(), items[1]->isChecked(), items[2]->isChecked()};
    }
    std::size_t BandOf(int byte)
    {
        // Takes a byte counted from 0 and gives the first band that has it. A missing band throws,
        // because an index past the end would otherwise reach BandRect or BandCaption.
        const auto& bands = Grid().Bands();
        const auto found = std::find_if(bands.begin(), bands.end(),
                                        [byte](const ColumnBand& band) { return band.byte == byte; });
        if (found == bands.end()) throw std::runtime_error("no band of byte " + std::to_string(byte));
        return static_cast<std::size_t>(found - bands.begin());
    }
    void ClickBand(std::size_t band)
    {
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().BandRect(band).center());
    }
    // Bytes count from 0 and keys from 1, so byte 0 is Alt+1 and byte 2 is Alt+3.
    void AltKey(int byte) { Key(Qt::Key_1 + byte, Qt::AltModifier); }
    // The band's interface as a screen reader finds it among the grid's children.
    QAccessibleInterface* BandInterface(const std::string& name)
    {
        // The name has to match in full, and it changes with the lock: "Player 2" becomes "Player
        // 2 locked". Callers therefore ask with the caption of the moment. When nothing matches,
        // the failure is recorded and null returned, so a caller has to check before using the
        // result.
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(&Grid());
        for (int i = 0; grid && i < grid->childCount(); ++i) {
            QAccessibleInterface* child = grid->child(i);
            if (child && child->role() == QAccessible::CheckBox &&
                child->text(QAccessible::Name).toStdString() == name)
                return child;
        }
        ADD_FAILURE() << "no band called " << name;
        return nullptr;
    }
    QAction& ClipCommand(const char* name) { return CommandNamed(Frames().Clips().Actions(), name); }
};

// ---- the bands, Alt+1..3, the View menu's items and the main window's boxes are one tick each

enum class Toggle { BandClick, AltKey, ViewItem, ScreenReader };

// These words end up in the names of the tests, where only letters, digits and underscores are
// allowed and no two may be alike.
std::string ToggleName(Toggle way)
{
    switch (way) {
        case Toggle::BandClick:
            return "BandClick";
        case Toggle::AltKey:
            return "AltKey";
        case Toggle::ViewItem:
            return "ViewItem";
        case Toggle::ScreenReader:
            return "ScreenReader";
    }
    return "?";
}

class FramesToggleTest : public FramesPlayersTest, public ::testing::WithParamInterface<Toggle> {
protected:
    // Flips the tick of one byte in the way under test, so two calls in a row restore it. The
    // screen reader's way looks up the caption afresh each time, as the first call has changed it.
    void Give(int byte)
    {
        const std::size_t band = BandOf(byte);
        switch (GetParam()) {
            case Toggle::BandClick:
                return ClickBand(band);
            case Toggle::AltKey:
                return AltKey(byte);
            case Toggle::ViewItem:
                return Trigger(Frames().Players().Actions()[static_cast<std::size_t>(byte)]);
            case Toggle::ScreenReader:
                if (QAccessibleInterface* toggle = BandInterface(Grid().BandCaption(band)))
                    toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
                return;
        }
    }
};

TEST_P(FramesToggleTest, EachByteIsTickedInBothWindowsAtOnceAndLocksItsColumns)
{
    // In this format byte n holds player n alone, which is why a column's lock can be checked by
    // its player. Ticks and locks are opposites: after the first toggle of byte 1 the ticks are
    // false, true, true and the locks true, false, false.
    Open(testing::MovieOfFrames(kFrames));
    ShowFrames();
    const std::array<bool, 3> all{true, true, true};
    ASSERT_EQ(BoxTicks(), all);
    for (int byte = 0; byte < 3; ++byte) {
        SCOPED_TRACE("byte " + std::to_string(byte + 1));
        std::array<bool, 3> ticked = all;
        ticked[static_cast<std::size_t>(byte)] = false;
        std::array<bool, 3> locked{};
        locked[static_cast<std::size_t>(byte)] = true;
        Give(byte);
        EXPECT_EQ(BoxTicks(), ticked);
        EXPECT_EQ(ItemTicks(), ticked);
        EXPECT_EQ(BandLocks(), locked);
        const std::string player = std::to_string(byte + 1);
        EXPECT_EQ(Grid().BandCaption(BandOf(byte)), "Player " + player + " locked");
        for (int column = 1; column <= static_cast<int>(Grid().Columns().size()); ++column)
            EXPECT_EQ(Grid().IsLocked(column),
                      Grid().Columns()[static_cast<std::size_t>(column - 1)].Player == byte + 1)
                << column;
        // The second toggle has to bring everything back, or the next byte would start with two
        // bytes locked.
        Give(byte);
        EXPECT_EQ(BoxTicks(), all);
        EXPECT_EQ(ItemTicks(), all);
        // The outer parentheses keep the comma of the template arguments from splitting the
        // macro's arguments.
        EXPECT_EQ(BandLocks(), (std::array<bool, 3>{}));
        EXPECT_EQ(Grid().BandCaption(BandOf(byte)), "Player " + player);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, FramesToggleTest,
                         ::testing::Values(Toggle::BandClick, Toggle::AltKey, Toggle::ViewItem,
                                           Toggle::ScreenReader),
                         [](const auto& info) { return ToggleName(info.param); });

TEST_F(FramesPlayersTest, TheMainWindowsByteBoxesLockAndUnlockTheColumns)
{
    Open(testing::MovieOfFrames(kFrames));
    ShowFrames();
    // The other direction: here the main window's box is clicked and the bands and menu items have
    // to follow.
    ByteBoxes()[1]->click();
    EXPECT_EQ(BandLocks(), (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(ItemTicks(), (std::array<bool, 3>{true, false, true}));
    // A screen reader hears it from the band and from each cell of its columns.
    QAccessibleInterface* band = BandInterface("Player 2 locked");
    ASSERT_NE(band, nullptr);
    // A locked byte is an unticked one, so the band remains checkable and only its checked state
    // goes.
    EXPECT_TRUE(band->state().checkable);
    EXPECT_FALSE(band->state().checked);
    const std::string locked =
        "Byte 2: player 2; not ticked: no edit here changes these columns; a click or Alt+2 ticks it";
    EXPECT_EQ(band->text(QAccessible::Description).toStdString(), locked);
    // The pointer hears it from the band's tooltip.
    const QPoint at = Grid().BandRect(BandOf(1)).center();
    QHelpEvent help(QEvent::ToolTip, at, Grid().viewport()->mapToGlobal(at));
    QApplication::sendEvent(Grid().viewport(), &help);
    // The text counts only while the tip is showing, so one left from earlier cannot pass for this
    // one.
    EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text().toStdString() : "", locked);
    QToolTip::hideText();
    // Player 1's cell in the same frame is the counterpart: only the columns of the unticked byte
    // may say that they are locked.
    EXPECT_TRUE(Grid().CellText(1, Column(2, 5)).ends_with(", locked")) << Grid().CellText(1, Column(2, 5));
    EXPECT_FALSE(Grid().CellText(1, Column(1, 5)).ends_with(", locked"));
    ByteBoxes()[1]->click();
    EXPECT_EQ(BandLocks(), (std::array<bool, 3>{}));
    EXPECT_TRUE(BandInterface("Player 2")->state().checked);
}

TEST_F(FramesPlayersTest, OpeningAMovieTicksEveryByteSoNoColumnIsLocked)
{
    const Bytes movie = testing::MovieOfFrames(kFrames);
    Open(movie);
    ShowFrames();
    AltKey(0);
    AltKey(2);
    ASSERT_EQ(BandLocks(), (std::array<bool, 3>{true, false, true}));
    // The same bytes are opened again, so a lock that survived could only come from the window's
    // state and not from the movie.
    CloseMovie();
    Open(movie);
    EXPECT_EQ(BoxTicks(), (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(BandLocks(), (std::array<bool, 3>{}));
    EXPECT_EQ(ItemTicks(), (std::array<bool, 3>{true, true, true}));
}

// In the 2-player format byte 3 holds X, Y, Z and M of both players: their
// columns have a band of their own, and either band ticks the byte.
TEST_F(FramesPlayersTest, TwoPlayerByteThreeHasItsOwnBandOverBothPlayersExtraButtons)
{
    // This copy takes on the one edit expected further down, while the other stays as the file was
    // opened.
    Bytes movie = testing::MovieOfFrames(kFrames, kTwoPlayerFlag);
    const Bytes before = movie;
    Open(movie);
    ShowFrames();
    const auto& bands = Grid().Bands();
    ASSERT_EQ(bands.size(), 4u);
    // Read as byte from 0, player, first column and number of columns. The bands follow on without
    // a gap: 1 + 8 = 9, 9 + 4 = 13, 13 + 8 = 21, and the last ends at column 24.
    const std::array<ColumnBand, 4> expected{{{0, 1, 1, 8}, {2, 1, 9, 4}, {1, 2, 13, 8}, {2, 2, 21, 4}}};
    for (std::size_t i = 0; i < bands.size(); ++i) EXPECT_EQ(bands[i], expected[i]) << i;
    EXPECT_EQ(Grid().BandCaption(1), "Byte 3");
    EXPECT_EQ(Grid().BandCaption(2), "Player 2");

    // The band over player 2's X Y Z M.
    ClickBand(3);
    // One click on player 2's band locks the columns of both players, because they share the byte.
    EXPECT_EQ(BoxTicks(), (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(Grid().BandCaption(1), "Byte 3 locked");
    EXPECT_EQ(Grid().BandCaption(3), "Byte 3 locked");
    for (const int button : {9, 10, 11, 12})
        for (const int player : {1, 2})
            EXPECT_TRUE(Grid().IsLocked(Column(player, button))) << player << button;
    // Button 8 is the last in each player's own byte, right beside the locked ones.
    for (const int player : {1, 2}) EXPECT_FALSE(Grid().IsLocked(Column(player, 8)));
    EXPECT_EQ(Frames().Players().Actions()[2]->text().toStdString(),
              "Byte &3: X, Y, Z and Mode of players 1 and 2");

    // A refused click leaves the file as it was, adds no undo step and says which byte is in the
    // way and how to tick it.
    ClickCell(4, Column(1, 9));
    EXPECT_TRUE(testing::SameBytes(OnDisk(), before));
    EXPECT_FALSE(Controls().mnuUndo->isEnabled());
    EXPECT_EQ(Written(),
              "X of player 1 is locked: byte 3 is not ticked (Alt+3 or a click on its band ticks it)");
    // The players' own buttons are still edited.
    ClickCell(4, Column(2, 5));
    // Button 5 is bit 1 << 4 = 0x10 of player 2's byte; the click flips that bit and no other.
    RecordByte(movie, 4, 1) ^= 0x10;
    EXPECT_TRUE(testing::SameBytes(OnDisk(), movie));

    AltKey(2);
    EXPECT_EQ(BoxTicks(), (std::array<bool, 3>{true, true, true}));
    EXPECT_FALSE(Grid().IsLocked(Column(1, 9)));
}

// ---- no edit from the window changes a bit of a locked byte

enum class Edit {
    Click,
    Drag,
    ControlDrag,
    Space,
    CaptionClick,
    ControlSpace,
    Cut,
    Clear,
    Paste,
    PasteMerge
};

// Describes one kind of edit and its result. An empty value stands for a refusal, which is
// something other than a written 0xFF or 0x00, so it needs the optional.
struct EditCase {
    const char* name;
    Edit edit;
    // What the edit leaves in the unlocked bytes of frames 3 to 8; nothing
    // when it is refused outright.
    std::optional<std::uint8_t> unlocked;
};

// Edits that start at a cell or a caption aim at one locked column and are refused. Those working
// on the range leave 0xFF, all released, or 0x00, all held. Merging also ends at 0x00, since the
// clip holds every button and whatever was held before adds nothing.
const EditCase kEdits[] = {
    {"CellClick", Edit::Click, std::nullopt},
    {"Drag", Edit::Drag, std::nullopt},
    {"ControlDragEveryOtherFrame", Edit::ControlDrag, std::nullopt},
    {"Space", Edit::Space, std::nullopt},
    {"CaptionClick", Edit::CaptionClick, std::nullopt},
    {"ControlSpace", Edit::ControlSpace, std::nullopt},
    {"Cut", Edit::Cut, 0xFF},
    {"Clear", Edit::Clear, 0xFF},
    {"Paste", Edit::Paste, 0x00},
    {"PasteMerge", Edit::PasteMerge, 0x00},
};

// The player and button have to name a column of the unticked byte, or the edits would be aimed at
// an unlocked one.
struct LockCase {
    const char* name;
    std::uint8_t flag;
    int byte;  // 0-based: the byte unticked
    int player;
    int button;  // a column of that byte
};

// Byte 3 of the 2-player format is tried through player 2's button 12, one of the four extra
// buttons kept there.
const LockCase kLocks[] = {
    {"ThreePlayerByte1", kThreePlayerFlag, 0, 1, 5}, {"ThreePlayerByte2", kThreePlayerFlag, 1, 2, 1},
    {"ThreePlayerByte3", kThreePlayerFlag, 2, 3, 8}, {"TwoPlayerByte1", kTwoPlayerFlag, 0, 1, 5},
    {"TwoPlayerByte2", kTwoPlayerFlag, 1, 2, 8},     {"TwoPlayerByte3", kTwoPlayerFlag, 2, 2, 12},
};

// Each of the 10 edits meets each of the 6 locks, which makes 60 tests.
class FramesLockTest : public FramesPlayersTest,
                       public ::testing::WithParamInterface<std::tuple<EditCase, LockCase>> {};

TEST_P(FramesLockTest, NoBitOfTheLockedByteChanges)
{
    const auto& [edit, lock] = GetParam();
    const Bytes movie = testing::MovieOfFrames(kFrames, lock.flag);
    Open(movie);
    ShowFrames();
    // Every button held in two fields, one for each player left ticked.
    QGuiApplication::clipboard()->setText(lock.flag == kThreePlayerFlag
                                              ? QStringLiteral("1|UDLRABCS|UDLRABCS\n")
                                              : QStringLiteral("1|UDLRABCSXYZM|UDLRABCSXYZM\n"));
    AltKey(lock.byte);
    // Without this check a wrong column or a key that did nothing would show up only as a puzzling
    // difference in the bytes.
    ASSERT_TRUE(Grid().IsLocked(Column(lock.player, lock.button)));
    // First frame and number of frames: 3 and 6 cover frames 3 to 8. The one-line clip has to fill
    // all six when pasted.
    EnterRange("3", "6");
    const int column = Column(lock.player, lock.button);
    switch (edit.edit) {
        case Edit::Click:
            ClickCell(4, column);
            break;
        case Edit::Drag:
            Drag(3, 8, column);
            break;
        case Edit::ControlDrag:
            Drag(3, 8, column, Qt::ControlModifier);
            break;
        case Edit::Space:
        case Edit::ControlSpace:
            // The click itself is refused too, but it puts the focus on the cell for the key that
            // follows.
            ClickCell(5, column);
            Key(Qt::Key_Space, edit.edit == Edit::Space ? Qt::NoModifier : Qt::ControlModifier);
            break;
        case Edit::CaptionClick:
            ClickHeader(column);
            break;
        case Edit::Cut:
            Trigger(&ClipCommand("mnuCut"));
            break;
        case Edit::Clear:
            Trigger(&ClipCommand("mnuClear"));
            break;
        case Edit::Paste:
            Trigger(&ClipCommand("mnuPaste"));
            break;
        case Edit::PasteMerge:
            Trigger(&ClipCommand("mnuPasteMerge"));
            break;
    }
    // Starts as the opened movie, so every byte not set below has to be unchanged. Cutting with
    // byte 2 locked, for example, sets bytes 1 and 3 of six frames, 12 bytes in all.
    Bytes expected = movie;
    if (edit.unlocked)
        for (std::int64_t frame = 3; frame <= 8; ++frame)
            for (int byte = 0; byte < 3; ++byte)
                if (byte != lock.byte) RecordByte(expected, frame, byte) = *edit.unlocked;
    EXPECT_TRUE(testing::SameBytes(OnDisk(), expected));
    if (!edit.unlocked) {
        // Nothing was written, so there must be nothing to undo, and the message has to name the
        // byte counted from 1.
        EXPECT_FALSE(Controls().mnuUndo->isEnabled());
        EXPECT_NE(Written().find(" is locked: byte " + std::to_string(lock.byte + 1) + " is not ticked"),
                  std::string::npos)
            << Written();
        return;
    }
    // A single undo brings the whole file back, so an edit over six frames has to be one step.
    Undo();
    EXPECT_TRUE(testing::SameBytes(OnDisk(), movie));
}

INSTANTIATE_TEST_SUITE_P(Edits, FramesLockTest,
                         ::testing::Combine(::testing::ValuesIn(kEdits), ::testing::ValuesIn(kLocks)),
                         [](const auto& info) {
                             // Joins both names, as in CutWithTwoPlayerByte3Locked.
                             return std::string(std::get<0>(info.param).name) + "With" +
                                    std::get<1>(info.param).name + "Locked";
                         });

// The whole-frame shifts still move every player's input, locked or not.
TEST_F(FramesPlayersTest, PasteInsertStillMovesWholeFramesPastALockedByte)
{
    // Unlike a paste over existing frames, an insertion has to move the locked byte along, or
    // player 2's later input would fall out of step with the others'. With byte 2 locked the
    // clip's two fields go to players 1 and 3, which gives the new frame 0x00, 0xFF, 0x00.
    const Bytes movie = testing::MovieOfFrames(kFrames);
    Open(movie);
    ShowFrames();
    QGuiApplication::clipboard()->setText(QStringLiteral("1|UDLRABCS|UDLRABCS\n"));
    AltKey(1);
    EnterRange("3", "1");
    Trigger(&ClipCommand("mnuPasteInsert"));
    // The new frame holds the clip in the ticked bytes, blank in the locked one; the rest moved down whole.
    const Bytes expected =
        testing::ReferenceShifted(movie, testing::Shift::PasteInsert(3, {}, {{0x00, 0xFF, 0x00}}));
    EXPECT_TRUE(testing::SameBytes(OnDisk(), expected));
}

// ---- a paste says whose input it wrote

TEST_F(FramesPlayersTest, APasteSaysOfHowManyPlayersAndOntoWhichItWrote)
{
    // The ticks decide where the fields go, and the message names the players written, not the
    // fields dropped. With one player ticked only the first of three fields is used, and a message
    // box tells of the rest. In the last case only byte 3 is ticked, so of the clip just X and M
    // are written, one for each player, and both are named.
    const struct {
        const char* name;
        std::uint8_t flag;
        std::array<bool, 3> ticked;
        const char* clip;
        const char* written;
        const char* leftOut;  // the message box after it, if any
    } cases[] = {
        {"one_field_goes_to_every_ticked_player",
         kThreePlayerFlag,
         {true, true, false},
         "1|UD......\n2|....A...\n3|.......S\n",
         "Pasted 3 frames of 1 player onto players 1 and 2.",
         nullptr},
        {"one_ticked_player_takes_the_first_field",
         kThreePlayerFlag,
         {false, true, false},
         "1|UD......|....A...|.......S\n",
         "Pasted 3 frames of 1 player onto player 2.",
         "Only 1 player is ticked: the input of players 2 and 3 in the clip was left out."},
        {"two_fields_onto_players_one_and_three",
         kThreePlayerFlag,
         {true, false, true},
         "1|UD......|....A...\n",
         "Pasted 3 frames of 2 players onto players 1 and 3.",
         nullptr},
        {"byte_three_alone_writes_both_two_player_players",
         kTwoPlayerFlag,
         {false, false, true},
         "1|UD......X...|....A......M\n",
         "Pasted 3 frames of 2 players onto players 1 and 2.",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(testing::MovieOfFrames(kFrames, c.flag));
        ShowFrames();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clip));
        // Comes after the open, which ticks every byte again and would undo the choice.
        SelectBytes(c.ticked);
        EnterRange("5", "3");
        // Registered before the paste, which brings up the box.
        if (c.leftOut) prompter.ExpectMessage(MovieMessages::kPasteTitle, c.leftOut);
        Trigger(&ClipCommand("mnuPaste"));
        // Fails if the expected box never came.
        EXPECT_TRUE(prompter.Done());
        EXPECT_EQ(Written(), c.written);
        CloseMovie();
    }
}

}  // namespace
}  // namespace plix
