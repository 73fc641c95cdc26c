// The Frames window's shifts of the ticked bytes alone, through the real
// windows: the shared reference cases, each command by its key and both
// menus, when they are offered, and what they refuse.
#include "frames/tests/FramesWindowFixture.h"

#include "frames/FrameShiftCommands.h"
#include "session/MovieMessages.h"
#include "tests/support/ReferenceByteShifts.h"
#include "tests/support/SameBytes.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <tuple>

namespace plix {
namespace {

using testing::Bytes;
using testing::ByteShiftKind;
using testing::Way;

// The typed ranges below lean on this length: frame 20 is the last one, so a start of 21 selects
// nothing and a range of 18 with duration 5 runs two frames past the end.
constexpr std::int64_t kFrames = 20;
constexpr ByteSelection kEveryByte{true, true, true};
// A selection has one flag for each byte of a frame's three-byte record. In the 3-player format
// the second byte is player 2's.
constexpr ByteSelection kPlayer2{false, true, false};

// Ties a reference kind to the name Command() looks the action up by. The same three names are
// spelled out again in the tests further down, so a renamed action has to be changed there too.
const char* CommandOf(ByteShiftKind kind)
{
    switch (kind) {
        case ByteShiftKind::Insert:
            return "mnuInsertFramesForBytes";
        case ByteShiftKind::Clone:
            return "mnuCloneFramesForBytes";
        case ByteShiftKind::Delete:
            return "mnuDeleteFramesForBytes";
    }
    return "";
}

class FramesByteShiftTest : public testing::FramesWindowTest {
protected:
    QAction& Command(const char* name) { return CommandNamed(Frames().Shifts().Actions(), name); }
    static std::string Shown(const QAction& action) { return action.text().toStdString(); }
    // Reads the file that lies beside the open movie, its path with ".markers" added, so a test
    // can tell whether a shift or its undo rewrote it.
    std::string MarkersOnDisk() const { return testing::TempDir::TextOf(m_path + ".markers"); }

    // Player 2's Up in `frame` as the grid says it and as `movie` holds it.
    // What the cell says of its button; whether its row is in the last change is the cues' tests' to say.
    std::string UpCell(std::int64_t frame)
    {
        std::string text = Grid().CellText(frame, Column(2, 1));
        // "Frame 3, player 2, Up held, last change" becomes "Frame 3, player 2, Up held", which is
        // the form UpCellOf() builds. Without the cut, cells in rows that were just changed would
        // never compare equal.
        if (text.ends_with(kLastChange)) text.resize(text.size() - kLastChange.size());
        return text;
    }
    static constexpr std::string_view kLastChange = ", last change";
    static std::string UpCellOf(const Bytes& movie, std::int64_t frame)
    {
        // Records start at offset 64, take three bytes each and are counted from frame 1; the
        // final + 1 picks player 2's byte. Frame 3 gives 64 + 6 + 1 = 71. A clear bit means held,
        // so 0xFE reads as Up held. A frame past the end makes at() throw instead of reading stray
        // memory.
        const bool held = (movie.at(static_cast<std::size_t>(64 + 3 * (frame - 1) + 1)) & 0x01) == 0;
        return "Frame " + std::to_string(frame) + ", player 2, Up " + (held ? "held" : "released");
    }

    void OpenWithMarkers(const Bytes& movie)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the markers are complete on disk before the movie opens. The name has to be the one
        // Open() gives a movie by default plus ".markers", or MarkersOnDisk() would read another
        // file.
        std::ofstream(dir.File("movie.pxr.markers"), std::ios::binary) << testing::kByteShiftMarkersText;
        Open(movie);
        ShowFrames();
    }
};

// Every shared case the window has a command for: it works on frames of
// the movie, so none appends.
std::vector<testing::ByteShiftCase> WindowCases()
{
    std::vector<testing::ByteShiftCase> cases;
    // An insert at frame 21 of a 20-frame movie would append, so it is dropped; one at frame 20
    // stays. Clones and deletes pass unfiltered.
    for (const testing::ByteShiftCase& c : testing::ReferenceByteShiftCases())
        if (c.move.kind != ByteShiftKind::Insert || c.move.frame <= c.frames) cases.push_back(c);
    return cases;
}

class FramesSharedByteShiftTest : public FramesByteShiftTest,
                                  public ::testing::WithParamInterface<testing::ByteShiftCase> {};

// Compares the window's result with the reference's own bytes for the same move, then walks one
// undo and one redo. The markers text is compared after the shift and after the undo, because a
// shift of some bytes must leave the markers where they are.
TEST_P(FramesSharedByteShiftTest, TheWindowsCommandMakesTheReferenceShiftAsOneUndoableStep)
{
    const testing::ByteShiftCase& c = GetParam();
    const Bytes before = c.Before();
    const Bytes after = c.After();
    OpenWithMarkers(before);
    SelectBytes(c.move.bytes);
    EnterRange(std::to_string(c.move.frame), std::to_string(c.move.count));
    Trigger(&Command(CommandOf(c.move.kind)));

    EXPECT_TRUE(testing::SameBytes(OnDisk(), after));
    EXPECT_EQ(MarkersOnDisk(), testing::kByteShiftMarkersText);
    // The expected count comes from the length of the reference result, so the grid is held to the
    // file and not to a number typed into the case.
    EXPECT_EQ(Grid().FrameCount(), MovieFile::FrameCountOfLength(after.size()));
    EXPECT_EQ(Shown(*Controls().mnuUndo), "&Undo " + c.words);

    Settle();
    Undo();
    EXPECT_TRUE(testing::SameBytes(OnDisk(), before));
    EXPECT_EQ(MarkersOnDisk(), testing::kByteShiftMarkersText);
    EXPECT_EQ(Grid().FrameCount(), c.frames);
    // A single Undo() has to empty the undo list. If the shift had been recorded in pieces, the
    // command would still be enabled here.
    EXPECT_FALSE(Controls().mnuUndo->isEnabled()) << "more than one step";
    Redo();
    EXPECT_TRUE(testing::SameBytes(OnDisk(), after));
    EXPECT_TRUE(prompter.Done());
}

INSTANTIATE_TEST_SUITE_P(Shared, FramesSharedByteShiftTest, ::testing::ValuesIn(WindowCases()),
                         [](const auto& info) { return testing::TestNameOf(info.param); });

// One command with the selection typed before it and what the window must show after it. Start and
// duration are texts because they are compared with the fields as they read; the test turns them
// into numbers where it needs them.
struct CommandCase {
    const char* name;
    ByteShiftKind kind;
    QKeySequence key;  // empty: none
    const char* item;  // its text with player 2 ticked
    const char* start;
    const char* duration;
    const char* startAfter;
    const char* durationAfter;
    std::int64_t frameCount;  // after it
    const char* written;      // the line under the grid after it, and the step's name after "&Undo "
    const char* undo;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandCase. A failing case is then printed by its name instead of as a dump of its bytes.
void PrintTo(const CommandCase& c, std::ostream* out)
{
    *out << c.name;
}

// Inserting or cloning two frames makes 20 into 22. The clone selects 5 to 6, where the copies of
// 3 to 4 land. A delete leaves the count at 20, since the other players' bytes still fill those
// records, and it selects one frame. A range of 18 with duration 5 ends at 22, so 18 to 20 are
// deleted and 21 to 22 are reported; the step's name leaves that remark out.
const CommandCase kCommandCases[] = {
    {"InsertSelectsThePlacesItOpened", ByteShiftKind::Insert, QKeySequence(Qt::ALT | Qt::Key_Insert),
     "Insert Blank Frames for Tic&ked Bytes (player 2)", "3", "2", "3", "2", 22,
     "Insert 2 blank frames for player 2 at frame 3", "Insert 2 blank frames for player 2 at frame 3"},
    {"CloneSelectsTheCopies", ByteShiftKind::Clone, QKeySequence(),
     "Clone Frames for Ticked &Bytes (player 2)", "3", "2", "5", "2", 22, "Clone frames 3 to 4 for player 2",
     "Clone frames 3 to 4 for player 2"},
    {"DeleteSelectsTheFrameThatNowHoldsWhatFollowed", ByteShiftKind::Delete,
     QKeySequence(Qt::ALT | Qt::Key_Delete), "Delete Frames for Ticked B&ytes (player 2)", "3", "2", "3", "1",
     20, "Delete frames 3 to 4 for player 2", "Delete frames 3 to 4 for player 2"},
    {"DeleteOnlyTheFramesOfARangePastTheEnd", ByteShiftKind::Delete, QKeySequence(Qt::ALT | Qt::Key_Delete),
     "Delete Frames for Ticked B&ytes (player 2)", "18", "5", "18", "1", 20,
     "Delete frames 18 to 20 for player 2; frames 21 to 22 of the range were past the end of the movie",
     "Delete frames 18 to 20 for player 2"},
};

class FramesByteShiftCommandTest : public FramesByteShiftTest,
                                   public ::testing::WithParamInterface<std::tuple<CommandCase, Way>> {};

TEST_P(FramesByteShiftCommandTest, ShiftsPlayer2SaysWhoseInputItMovedAndSelectsAsTheWholeFrameCommandsDo)
{
    const auto& [c, way] = GetParam();
    const Bytes movie = testing::MovieOfDistinctBytes(kFrames, true);
    Open(movie);
    ShowFrames();
    SelectBytes(kPlayer2);
    EnterRange(c.start, c.duration);
    QAction& command = Command(CommandOf(c.kind));
    // An assertion that ends the test, since giving a disabled command would only produce
    // misleading failures further down.
    ASSERT_TRUE(command.isEnabled());
    EXPECT_EQ(Shown(command), c.item);
    Give(command, way, c.key);

    const std::int64_t first = std::stoll(c.start);
    // Cuts the range to the movie as the command must: start 18 with duration 5 gives min(5, 20 -
    // 18 + 1) = 3 frames, while start 3 with duration 2 stays at 2.
    const std::int64_t count = std::min<std::int64_t>(std::stoll(c.duration), kFrames - first + 1);
    const Bytes expected = testing::ReferenceByteShifted(movie, {c.kind, first, count, {false, true, false}});
    EXPECT_TRUE(testing::SameBytes(OnDisk(), expected));
    EXPECT_EQ(Start(), c.startAfter);
    EXPECT_EQ(Duration(), c.durationAfter);
    EXPECT_EQ(Grid().FrameCount(), c.frameCount);
    // Looks at the first shifted frame, one two frames later and the last row, which is 3, 5 and
    // 22 for the insert and 18, 20 and 20 for the range past the end. This shows that the grid was
    // refreshed, which the file's bytes alone would not.
    for (const std::int64_t row : {first, first + 2, c.frameCount})
        EXPECT_EQ(UpCell(row), UpCellOf(expected, row));
    EXPECT_EQ(Written(), c.written);
    EXPECT_EQ(Shown(*Controls().mnuUndo), std::string("&Undo ") + c.undo);

    Settle();
    Undo();
    EXPECT_EQ(OnDisk(), movie);
    // Undo brings back the selection as it was typed as well as the bytes, and Redo below restores
    // the one the command had made.
    EXPECT_EQ(Start(), c.start);
    EXPECT_EQ(Grid().FrameCount(), kFrames);
    EXPECT_EQ(UpCell(first + 2), UpCellOf(movie, first + 2));
    Redo();
    EXPECT_EQ(OnDisk(), expected);
    EXPECT_EQ(Start(), c.startAfter);
    EXPECT_TRUE(prompter.Done());
}

INSTANTIATE_TEST_SUITE_P(Commands, FramesByteShiftCommandTest,
                         ::testing::ValuesIn(testing::EachWay(kCommandCases)),
                         testing::CaseWayName<FramesByteShiftCommandTest::ParamType>);

// With every byte ticked the whole-frame commands do the job; with none
// there is nothing to move. The items name the players they would move.
TEST_F(FramesByteShiftTest, TheCommandsAreOfferedOnlyWhileSomeBytesAreTickedAndNameTheirPlayers)
{
    // In the 2-player format byte 3 carries X, Y, Z and M of both players. Ticked alone it
    // therefore names players 1 and 2, and player 1's own byte without it is named as lacking
    // those buttons.
    const struct {
        const char* name;
        bool threePlayer;
        ByteSelection bytes;
        const char* players;  // after each item's text; none when it is disabled
    } cases[] = {
        {"every byte ticked", true, kEveryByte, nullptr},
        {"no byte ticked", true, {false, false, false}, nullptr},
        {"players 1 and 3", true, {true, false, true}, " (players 1 and 3)"},
        {"every byte of the 2-player format", false, kEveryByte, nullptr},
        {"byte 3 of the 2-player format", false, {false, false, true}, " (X, Y, Z and M of players 1 and 2)"},
        {"player 1 without byte 3", false, {true, false, false}, " (player 1 without X, Y, Z and M)"},
    };
    const struct {
        const char* name;
        const char* caption;
    } items[] = {
        {"mnuInsertFramesForBytes", "Insert Blank Frames for Tic&ked Bytes"},
        {"mnuCloneFramesForBytes", "Clone Frames for Ticked &Bytes"},
        {"mnuDeleteFramesForBytes", "Delete Frames for Ticked B&ytes"},
    };
    // The loop starts by closing a movie, so one has to be open first. The window is shown once
    // here and stays up while the movies change under it.
    Open(testing::MovieOfDistinctBytes(kFrames, true));
    ShowFrames();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes movie = testing::MovieOfDistinctBytes(kFrames, c.threePlayer);
        CloseMovie();
        Open(movie);
        SelectBytes(c.bytes);
        // Frames 3 to 4 exist in each of these movies, so a disabled item can only be due to the
        // ticked bytes.
        EnterRange("3", "2");
        for (const auto& item : items) {
            QAction& command = Command(item.name);
            EXPECT_EQ(command.isEnabled(), c.players != nullptr) << item.name;
            EXPECT_EQ(Shown(command), std::string(item.caption) + (c.players ? c.players : ""));
            // The items are in both menus.
            EXPECT_TRUE(Frames().EditMenu().actions().contains(&command));
            EXPECT_TRUE(Frames().GridMenu().actions().contains(&command));
        }
        if (c.players) continue;
        // Clone has no key, so two are tried. A key must not get round a disabled item: the file
        // stays as opened and no undo step appears.
        for (const QKeyCombination key : {Qt::ALT | Qt::Key_Insert, Qt::ALT | Qt::Key_Delete})
            QTest::keySequence(&Grid(), QKeySequence(key));
        EXPECT_EQ(OnDisk(), movie);
        EXPECT_FALSE(Controls().mnuUndo->isEnabled());
    }
    // Nor with no frame of the movie selected, or no movie.
    SelectBytes(kPlayer2);
    EnterRange("21", "2");
    for (const auto& item : items) EXPECT_FALSE(Command(item.name).isEnabled()) << item.name;
    // Puts a good range back before closing, so that the missing movie is what disables the items.
    // Their texts then fall back to the bare captions, with no players named.
    EnterRange("3", "2");
    CloseMovie();
    for (const auto& item : items) {
        EXPECT_FALSE(Command(item.name).isEnabled()) << item.name;
        EXPECT_EQ(Shown(Command(item.name)), item.caption);
    }
}

TEST_F(FramesByteShiftTest, AMovieWhoseLastRecordIsShortIsRefusedWithTheReason)
{
    // Twenty-one frames less one byte leave 20 whole records and a tail of two bytes. The range 3
    // to 4 lies well inside the whole records, so the tail alone causes the refusal.
    Bytes movie = testing::MovieOfDistinctBytes(kFrames + 1, true);
    movie.pop_back();
    Open(movie);
    ShowFrames();
    SelectBytes(kPlayer2);
    EnterRange("3", "2");
    // The three commands can share one open movie because each refusal has to leave the file, the
    // selection and the undo list untouched for the next.
    for (const char* name :
         {"mnuInsertFramesForBytes", "mnuCloneFramesForBytes", "mnuDeleteFramesForBytes"}) {
        SCOPED_TRACE(name);
        // Announced before the trigger, since the message comes up while the command runs.
        prompter.ExpectMessage(MovieMessages::kTickedBytesTitle, MovieMessages::kShortLastRecordText);
        Trigger(&Command(name));
        EXPECT_TRUE(prompter.Done());
        EXPECT_EQ(OnDisk(), movie);
        EXPECT_EQ(Start(), "3");
        EXPECT_EQ(Duration(), "2");
        EXPECT_FALSE(Controls().mnuUndo->isEnabled());
    }
}

}  // namespace
}  // namespace plix
