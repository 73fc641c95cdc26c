/*
 * Checks the pattern editor: cell access, painting and reading buttons, the current colour and its
 * limits, and the moves in both controller formats. Patterns are written with Rows as three
 * strings and compared through Show as text; Editor prepares an editor in a given state. Most
 * tests run a table of cases whose fault text says what has gone wrong when that row fails. The
 * move tests share MoveCase and RunMoves, and the later ones chain several moves on one editor.
 */
#include "pattern/PatternEditor.h"

#include <gtest/gtest.h>

#include <string>

namespace plix {
namespace {

// A pattern written as its three input bytes, bit 0 first: 'x' is held.
PatternCells Rows(const std::string& byte1, const std::string& byte2, const std::string& byte3)
{
    PatternCells cells{};
    const std::string rows[3] = {byte1, byte2, byte3};
    for (int r = 0; r < 3; ++r) {
        // at() throws when a string has fewer than 8 characters; a character other than 'x' leaves
        // the cell empty.
        for (int c = 0; c < 8; ++c) cells[r][c] = rows[r].at(c) == 'x';
    }
    return cells;
}

// Writes the grid in the notation of Rows, with a space after each byte, so a failed comparison
// prints two patterns that can be read side by side.
std::string Show(const PatternCells& cells)
{
    std::string text;
    for (const auto& row : cells) {
        for (bool held : row) text += held ? 'x' : '.';
        text += ' ';
    }
    return text;
}

// Puts an editor into a given state. The colour is not fitted to the format, so a 2-player editor
// can hold colour 5 here; a colour outside 0..7 would be ignored and leave the starting colour 1.
PatternEditor Editor(bool threePlayer, const PatternCells& cells, int color = 1)
{
    PatternEditor editor;
    editor.Set3Player(threePlayer);
    editor.SetCells(cells);
    editor.SetCurColor(color);
    return editor;
}

TEST(PatternEditorTest, StartsEmptyIn3PlayerWithColour1)
{
    const PatternEditor editor;
    EXPECT_EQ(Show(editor.Cells()), Show(PatternCells{}));
    EXPECT_TRUE(editor.Is3Player());
    EXPECT_EQ(editor.CurColor(), 1);
}

TEST(PatternEditorTest, CellsAreAddressedFromOneAsRowAndBit)
{
    PatternEditor editor;
    // Rows and columns count from 1, so these three calls set cells[0][0], cells[2][7] and
    // cells[1][4]. Using a different column in each row exposes swapped or shifted indexes.
    editor.SetCell(1, 1, true);
    editor.SetCell(3, 8, true);
    editor.SetCell(2, 5, true);
    EXPECT_EQ(Show(editor.Cells()), Show(Rows("x.......", "....x...", ".......x")));
    EXPECT_TRUE(editor.Cell(3, 8));
    EXPECT_FALSE(editor.Cell(3, 7));
}

TEST(PatternEditorTest, CellsOutsideTheGridAreNeitherReadNorWritten)
{
    PatternEditor editor;
    // Starting from a full grid makes both errors visible: a read that strays would return true,
    // and a write that strays would leave a gap.
    editor.SetCells(Rows("xxxxxxxx", "xxxxxxxx", "xxxxxxxx"));
    // The pairs step just past each end of both ranges, rows 1..3 and columns 1..8, and one is
    // negative in both. The first pair names its type, which the bare braces after it take over.
    for (auto [row, column] : {std::pair{0, 1}, {4, 1}, {1, 0}, {1, 9}, {-1, -1}}) {
        SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
        EXPECT_FALSE(editor.Cell(row, column));
        editor.SetCell(row, column, false);
    }
    EXPECT_EQ(Show(editor.Cells()), Show(Rows("xxxxxxxx", "xxxxxxxx", "xxxxxxxx")));
}

TEST(PatternEditorTest, PaintButtonGivesTheButtonExactlyTheColoursPlayers)
{
    struct Case {
        const char* fault;
        bool threePlayer;
        int color;
        PatternCells before;
        int index;
        PatternCells after;
    };
    const PatternCells empty{};
    // Colour 6 is binary 110, players 2 and 3, so painting A (button 5) sets bit 4 of bytes 2 and
    // 3. In the 2-player format colour 3 on Y (button 10) sets bits 1 and 5 of byte 3, one in each
    // player's half. Painting ^ there with 0 clears bit 0 of bytes 1 and 2 but leaves byte 3
    // alone, where bit 0 is player 1's X.
    const Case cases[] = {
        {"yellow on A misses player 2 or 3", true, 6, empty, 5, Rows("........", "....x...", "....x...")},
        {"white in 3-player leaves a row out", true, 7, empty, 8, Rows(".......x", ".......x", ".......x")},
        {"red is not player 3 alone", true, 4, Rows("..x.....", "..x.....", "........"), 3,
         Rows("........", "........", "..x.....")},
        {"black does not clear every player", true, 0, Rows("x.......", "x.......", "x......."), 1, empty},
        {"painting twice toggles instead of overwriting", true, 5, Rows("x.......", "........", "x......."),
         1, Rows("x.......", "........", "x.......")},
        {"3-player paints a hidden X button", true, 7, empty, 9, empty},
        {"a swatch press paints a button", true, 7, empty, 20, empty},
        {"the current-colour swatch paints a button", true, 7, empty, 30, empty},
        {"index 0 reaches a cell", true, 7, empty, 0, empty},
        {"2-player orange on B touches the wrong player", false, 2, empty, 6,
         Rows("........", ".....x..", "........")},
        {"2-player paint of ^ clears player 3 byte", false, 0, Rows("x.......", "x.......", "x......."), 1,
         Rows("........", "........", "x.......")},
        {"2-player white on Y misses a player", false, 3, empty, 10,
         Rows("........", "........", ".x...x..")},
        {"2-player dark blue on M sets player 2", false, 1, Rows("........", "........", ".......x"), 12,
         Rows("........", "........", "...x....")},
        {"2-player black on X leaves a cell", false, 0, Rows("........", "........", "x...x..."), 9, empty},
        {"2-player index 13 reaches a cell", false, 3, empty, 13, empty},
        {"2-player swatch press paints", false, 3, empty, 21, empty},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fault);
        PatternEditor editor = Editor(test.threePlayer, test.before, test.color);
        editor.PaintButton(test.index);
        EXPECT_EQ(Show(editor.Cells()), Show(test.after));
        // Painting may change cells only; the colour and the format must come through untouched,
        // also for an index that is not a button.
        EXPECT_EQ(editor.CurColor(), test.color);
        EXPECT_EQ(editor.Is3Player(), test.threePlayer);
    }
}

TEST(PatternEditorTest, ButtonColorIndexReadsTheButtonsCellsOfTheFormat)
{
    struct Case {
        const char* fault;
        bool threePlayer;
        PatternCells cells;
        int button;
        int expected;
    };
    // This is the reverse of painting: a held cell of player p adds 1 << (p - 1). M in the
    // 2-player format with bits 3 and 7 of byte 3 held gives 1 + 2 = 3. For Y the other cells
    // around bits 1 and 5 are held and the result must still be 0, so a wrong bit shows up.
    const Case cases[] = {
        {"player 3 bit is not 4", true, Rows("........", "........", "....x..."), 5, 4},
        {"players 2 and 3 are not yellow", true, Rows("........", "....x...", "....x..."), 5, 6},
        {"all three are not white", true, Rows(".......x", ".......x", ".......x"), 8, 7},
        {"a neighbour column leaks in", true, Rows("x.x.....", "x.x.....", "x.x....."), 2, 0},
        {"3-player shows a hidden X", true, Rows("xxxxxxxx", "xxxxxxxx", "xxxxxxxx"), 9, 0},
        {"2-player counts byte 3 for ^", false, Rows("x.......", "........", "x...x..."), 1, 1},
        {"2-player player 2 is not bit 1", false, Rows("........", "...x....", "........"), 4, 2},
        {"2-player X player 1 is not byte 3 bit 0", false, Rows("........", "........", "x......."), 9, 1},
        {"2-player X player 2 is not byte 3 bit 4", false, Rows("........", "........", "....x..."), 9, 2},
        {"2-player M misses byte 3 bits 3 and 7", false, Rows("........", "........", "...x...x"), 12, 3},
        {"2-player Y reads a byte 1 cell", false, Rows("xxxxxxxx", "xxxxxxxx", "x.x.x.x."), 10, 0},
        {"index past the buttons reads something", false, Rows("xxxxxxxx", "xxxxxxxx", "xxxxxxxx"), 13, 0},
        {"index 0 reads something", true, Rows("xxxxxxxx", "xxxxxxxx", "xxxxxxxx"), 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fault);
        EXPECT_EQ(Editor(test.threePlayer, test.cells).ButtonColorIndex(test.button), test.expected);
    }
}

TEST(PatternEditorTest, ResetClearsCellsButKeepsFormatAndColour)
{
    // Both the 2-player format and colour 3 differ from the starting state, so a reset that
    // rebuilt the whole editor would be noticed.
    PatternEditor editor = Editor(false, Rows("x..x....", ".x......", "xxxxxxxx"), 3);
    editor.ResetPattern();
    EXPECT_EQ(Show(editor.Cells()), Show(PatternCells{}));
    EXPECT_FALSE(editor.Is3Player());
    EXPECT_EQ(editor.CurColor(), 3);
}

TEST(PatternEditorTest, CurrentColourStaysAPaletteIndex)
{
    PatternEditor editor;
    // 7 is the highest index accepted and differs from the starting colour, so neither clamping to
    // 0 nor falling back to 1 could pass for an ignored value.
    editor.SetCurColor(7);
    for (int wrong : {-1, 8, 30}) {
        SCOPED_TRACE(wrong);
        editor.SetCurColor(wrong);
        EXPECT_EQ(editor.CurColor(), 7);
    }
}

TEST(PatternEditorTest, TwoPlayerFormatDropsColoursAboveThreeToOne)
{
    struct Case {
        const char* fault;
        bool threePlayer;
        int color;
        int expected;
    };
    // The limit is kColorsIn2Player, 4: colours 4 and 6 fall back to 1, while 2 and 3 stay. The
    // last row shows that the 3-player format leaves colour 6 as it is.
    const Case cases[] = {
        {"yellow survives in 2-player", false, 6, 1},
        {"red survives in 2-player", false, 4, 1},
        {"orange is dropped although 2-player has it", false, 2, 2},
        {"white of 2-player is dropped", false, 3, 3},
        {"3-player colour is touched", true, 6, 6},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fault);
        PatternEditor editor;
        // The colour is set while the editor is still in its starting 3-player format. Set3Player
        // does not adjust it, so a change seen below comes from FitColorToFormat.
        editor.SetCurColor(test.color);
        editor.Set3Player(test.threePlayer);
        editor.FitColorToFormat();
        EXPECT_EQ(editor.CurColor(), test.expected);
    }
}

TEST(PatternEditorTest, ShownColourFollowsTheFormat)
{
    PatternEditor editor;
    // One palette entry holds a colour for each format, so index 2 is drawn differently after the
    // switch although neither the index nor the palette has changed.
    EXPECT_EQ(editor.ShownColor(2), 0x00FF00u);
    editor.Set3Player(false);
    EXPECT_EQ(editor.ShownColor(2), 0xFF8000u);
}

enum class Direction { Left, Right };

// One move and its expected result, shared by the tests of both formats. rolling selects whether
// the cell that leaves one end comes back at the other.
struct MoveCase {
    const char* fault;
    bool threePlayer;
    Direction direction;
    bool rolling;
    PatternCells before;
    PatternCells after;
};

// Runs each case of the range on a fresh editor, so no case depends on the one before. A pair of
// pointers lets tables of different lengths share the loop.
void RunMoves(const MoveCase* begin, const MoveCase* end)
{
    for (const MoveCase* test = begin; test != end; ++test) {
        SCOPED_TRACE(test->fault);
        // Colour 5 is neither the starting colour nor one the 2-player format knows, so a move
        // that reset or fitted the colour would fail below.
        PatternEditor editor = Editor(test->threePlayer, test->before, 5);
        if (test->direction == Direction::Left)
            editor.ShiftLeft(test->rolling);
        else
            editor.ShiftRight(test->rolling);
        EXPECT_EQ(Show(editor.Cells()), Show(test->after));
        EXPECT_EQ(editor.CurColor(), 5);
        EXPECT_EQ(editor.Is3Player(), test->threePlayer);
    }
}

TEST(PatternEditorTest, ThreePlayerMovesAWholeColumnAroundOneRingOfEight)
{
    // "^" blue (player 1) and "<" magenta (players 1 and 3).
    const PatternCells example = Rows("x.x.....", "........", "..x.....");
    // Each row of cells is one ring here, with bit 0 as position 1. Moving the example left takes
    // "<" from bit 2 to bit 1 in bytes 1 and 3, while "^" of player 1 leaves bit 0: a shift drops
    // it and a roll puts it on bit 7, giving ".x.....x".
    const MoveCase cases[] = {
        {"shift left keeps what fell off the left end", true, Direction::Left, false, example,
         Rows(".x......", "........", ".x......")},
        {"roll left loses ^ instead of bringing it to S", true, Direction::Left, true, example,
         Rows(".x.....x", "........", ".x......")},
        {"shift right splits a column", true, Direction::Right, false, example,
         Rows(".x.x....", "........", "...x....")},
        {"roll right brings back something from an empty S", true, Direction::Right, true, example,
         Rows(".x.x....", "........", "...x....")},
        {"roll right loses S instead of bringing it to ^", true, Direction::Right, true,
         Rows(".......x", ".......x", "........"), Rows("x.......", "x.......", "........")},
        {"shift right keeps S", true, Direction::Right, false, Rows(".......x", "........", ".......x"),
         PatternCells{}},
        {"a move of an empty pattern fills something", true, Direction::Left, true, PatternCells{},
         PatternCells{}},
    };
    RunMoves(std::begin(cases), std::end(cases));
}

TEST(PatternEditorTest, TwoPlayerMovesEachPlayerAroundARingOfTwelve)
{
    // Player 1 holds "S" (1,8); player 2 holds "X" (3,5).
    const PatternCells example = Rows(".......x", "........", "....x...");
    // A player's positions 1 to 8 are bits 0..7 of its own byte, and 9 to 12 are its half of byte
    // 3. Player 2's X is position 9, so a left move takes it to position 8, bit 7 of byte 2.
    // Player 1's S goes the other way, from position 8 to bit 0 of byte 3. Neither may cross into
    // the other player's cells.
    const MoveCase cases[] = {
        {"shift left does not carry X of player 2 into S", false, Direction::Left, false, example,
         Rows("......x.", ".......x", "........")},
        {"shift right does not carry S of player 1 into X", false, Direction::Right, false, example,
         Rows("........", "........", "x....x..")},
        {"roll right does not bring M of player 1 back to ^", false, Direction::Right, true,
         Rows("........", "........", "...x...."), Rows("x.......", "........", "........")},
        {"roll left does not bring ^ of player 2 round to M", false, Direction::Left, true,
         Rows("........", "x.......", "........"), Rows("........", "........", ".......x")},
        {"shift left keeps ^ of player 1", false, Direction::Left, false,
         Rows("x.......", "........", "........"), PatternCells{}},
        {"shift right keeps M of player 2", false, Direction::Right, false,
         Rows("........", "........", ".......x"), PatternCells{}},
        {"white S loses a player crossing into X", false, Direction::Right, false,
         Rows(".......x", ".......x", "........"), Rows("........", "........", "x...x...")},
        {"white X loses a player crossing into S", false, Direction::Left, true,
         Rows("........", "........", "x...x..."), Rows(".......x", ".......x", "........")},
        {"a move of an empty pattern fills something", false, Direction::Right, true, PatternCells{},
         PatternCells{}},
    };
    RunMoves(std::begin(cases), std::end(cases));
}

TEST(PatternEditorTest, RingLengthsShowInRepeatedMoves)
{
    // Player 1's ring is held at its first and last position in both formats: bits 0 and 7 of byte
    // 1 with 8 positions, bit 0 of byte 1 and bit 3 of byte 3 with 12. That is what lets a cell
    // survive until one move before a full turn in either direction.
    const PatternCells mixed = Rows("x.x..x.x", ".xx....x", "x..x.x..");
    struct Case {
        const char* fault;
        bool threePlayer;
        int ringLength;
    };
    const Case cases[] = {
        {"3-player ring is not 8 long", true, 8},
        {"2-player rings are not 12 long", false, 12},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fault);
        PatternEditor rolled = Editor(test.threePlayer, mixed);
        // Copies taken before the first move, so the three editors start from the same cells and
        // then move independently.
        PatternEditor leftShifted = rolled;
        PatternEditor rightShifted = rolled;
        for (int step = 1; step <= test.ringLength; ++step) {
            rolled.ShiftRight(true);
            leftShifted.ShiftLeft(false);
            rightShifted.ShiftRight(false);
            if (step == test.ringLength - 1) {
                // One move short of a full turn, some cell must still be held.
                EXPECT_NE(Show(leftShifted.Cells()), Show(PatternCells{}));
                // The right shift relies on position 1: after ringLength - 1 moves that cell has
                // reached the last position and falls off with the next one.
                EXPECT_NE(Show(rightShifted.Cells()), Show(PatternCells{}));
            }
            if (step < test.ringLength) {
                // If the pattern came back before the full turn, the ring would be shorter than
                // expected, and the check after the loop alone could miss it: a ring of 4 also
                // returns after 8 moves.
                EXPECT_NE(Show(rolled.Cells()), Show(mixed)) << "after " << step;
            }
        }
        // After a full turn rolling has brought each cell home, while both shifts have pushed out
        // whatever was held.
        EXPECT_EQ(Show(rolled.Cells()), Show(mixed));
        EXPECT_EQ(Show(leftShifted.Cells()), Show(PatternCells{}));
        EXPECT_EQ(Show(rightShifted.Cells()), Show(PatternCells{}));
    }
}

TEST(PatternEditorTest, OppositeMovesUndoEachOtherOnlyWhenNothingFellOff)
{
    struct Case {
        const char* fault;
        bool threePlayer;
        bool rolling;
        PatternCells cells;
        bool restored;
    };
    // The left move comes first, so a shift loses just what stands at position 1 of a ring, and
    // the right move fills that place with an empty cell. Cells at the last position are no loss:
    // ".x.....x" becomes "x.....x." and returns. In the last row X of both players is held, which
    // is position 9 and not an end of the ring.
    const Case cases[] = {
        {"3-player roll left then right loses a cell", true, true, Rows("x......x", ".x.x....", "x...x..."),
         true},
        {"2-player roll left then right loses a cell", false, true, Rows("x......x", "x.......", "...x...x"),
         true},
        {"3-player shift undone although ^ fell off", true, false, Rows("x.......", "........", "........"),
         false},
        {"3-player shift not undone with ^ empty", true, false, Rows(".x.....x", "..x.....", ".......x"),
         true},
        {"2-player shift undone although player 2 ^ fell off", false, false,
         Rows("........", "x.......", "........"), false},
        {"2-player shift not undone with both ^ empty", false, false,
         Rows(".......x", "....x...", "x...x..."), true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fault);
        PatternEditor editor = Editor(test.threePlayer, test.cells);
        editor.ShiftLeft(test.rolling);
        editor.ShiftRight(test.rolling);
        // The comparison yields just true or false, so the resulting cells are added to the
        // message to show what the two moves left behind.
        EXPECT_EQ(Show(editor.Cells()) == Show(test.cells), test.restored) << Show(editor.Cells());
    }
}

TEST(PatternEditorTest, SwitchingFormatBetweenMovesChangesTheRings)
{
    // Byte 3 bits 3 and 7: player 3's ">" and "S" in the 3-player format,
    // player 1's and player 2's "M" in the 2-player format.
    PatternEditor editor = Editor(true, Rows("........", "........", "...x...x"));
    // In the 3-player format byte 3 is player 3's ring of eight, so both cells step down one bit,
    // from 3 and 7 to 2 and 6.
    editor.ShiftLeft(true);
    EXPECT_EQ(Show(editor.Cells()), Show(Rows("........", "........", "..x...x.")));
    // Switching the format leaves the cells where they are and changes only which ring they belong
    // to: bits 2 and 6 of byte 3 are now position 11 for player 1 and for player 2.
    editor.Set3Player(false);
    editor.ShiftRight(true);
    // Player 1's "Z" moved to "M"; player 2's "Z" too.
    EXPECT_EQ(Show(editor.Cells()), Show(Rows("........", "........", "...x...x")));
    // M is position 12, the end of each ring, so this roll wraps both cells round to "^", bit 0 of
    // bytes 1 and 2. With the rings of the earlier format, bit 7 would have wrapped to bit 0 of
    // byte 3.
    editor.ShiftRight(true);
    EXPECT_EQ(Show(editor.Cells()), Show(Rows("x.......", "x.......", "........")));
}

}  // namespace
}  // namespace plix
