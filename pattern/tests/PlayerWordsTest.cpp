/*
 * Checks the wording made from player bits, button numbers and byte numbers, comparing whole
 * strings.
 */
#include "pattern/PlayerWords.h"

#include <gtest/gtest.h>

namespace plix {
namespace {

// The index is a sum of bits, 1, 2 and 4 for players 1, 2 and 3, so 5 = 1 + 4 reads as players 1
// and 3. The table tries all eight sums.
TEST(PlayerWordsTest, ColourIndexBitsAreSaidAsPlayers)
{
    struct Case {
        int colorIndex;
        const char* expected;
    };
    const Case cases[] = {
        {0, "no player"},       {1, "player 1"},        {2, "player 2"},        {4, "player 3"},
        {3, "players 1 and 2"}, {5, "players 1 and 3"}, {6, "players 2 and 3"}, {7, "players 1, 2 and 3"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.colorIndex);
        EXPECT_EQ(PlayersText(test.colorIndex), test.expected);
    }
}

TEST(PlayerWordsTest, LabelsNameTheirButtonOrRole)
{
    EXPECT_EQ(ButtonText(5, 6), "A: players 2 and 3");
    EXPECT_EQ(ButtonText(1, 0), "Up: no player");
    EXPECT_EQ(ButtonText(12, 3), "Mode: players 1 and 2");
    EXPECT_EQ(SwatchText(5), "Colour: players 1 and 3");
    EXPECT_EQ(CurrentColorText(1), "Current colour: player 1");
}

// Bytes 1 and 2 read the same in both formats. Only byte 3 depends on the flag: player 3 when it
// is true, four buttons of players 1 and 2 when it is false.
TEST(PlayerWordsTest, ByteThreeChangesOwnersWithTheFormat)
{
    struct Case {
        int byte;
        bool threePlayer;
        const char* expected;
    };
    const Case cases[] = {
        {1, true, "Byte 1: player 1"},  {2, true, "Byte 2: player 2"},
        {3, true, "Byte 3: player 3"},  {1, false, "Byte 1: player 1"},
        {2, false, "Byte 2: player 2"}, {3, false, "Byte 3: X, Y, Z and Mode of players 1 and 2"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.expected);
        EXPECT_EQ(ByteText(test.byte, test.threePlayer), test.expected);
    }
}

}  // namespace
}  // namespace plix
