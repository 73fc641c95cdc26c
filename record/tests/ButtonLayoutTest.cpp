/*
 * Checks the mapping from a player and a button number to one of the 24 bits in a frame's three
 * input bytes, for both controller formats. The first test shows that no two buttons share a bit
 * and that none is left over; a swap of two buttons would still pass it, so the second pins chosen
 * positions. The others cover numbers outside the format and the use of a position on the pattern
 * cells.
 */
#include "record/ButtonLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace plix {
namespace {

TEST(ButtonLayoutTest, EachFormatPutsEveryButtonOnItsOwnBitAndUsesAll24)
{
    for (bool threePlayer : {true, false}) {
        SCOPED_TRACE(threePlayer ? "3-player" : "2-player");
        // A fresh set for each format, because 3 players x 8 buttons and 2 players x 12 buttons
        // fill the same 24 positions.
        std::set<std::pair<int, int>> seen;
        for (int player = 1; player <= PlayerCount(threePlayer); ++player) {
            for (int button = 1; button <= ButtonsPerPlayer(threePlayer); ++button) {
                SCOPED_TRACE(::testing::Message() << "player " << player << " button " << button);
                const auto at = FindButtonBit(player, button, threePlayer);
                // Stops here when no position is found, since the lines below dereference it.
                ASSERT_TRUE(at.has_value());
                ASSERT_GE(at->Byte, 0);
                ASSERT_LT(at->Byte, kInputByteCount);
                ASSERT_GE(at->Bit, 0);
                ASSERT_LT(at->Bit, kBitsPerByte);
                EXPECT_TRUE(seen.insert({at->Byte, at->Bit}).second) << "shared with another button";
            }
        }
        EXPECT_EQ(seen.size(), 24u);
    }
}

TEST(ButtonLayoutTest, ButtonsSitWhereTheFormatPutsThem)
{
    struct Case {
        const char* fault;
        bool threePlayer;
        int player;
        int button;
        ButtonBit expected;
    };
    // Expected bytes count from 0, so {2, 7} is byte 3 bit 7. In 2-player, byte 3 is shared: X to
    // M of player 1 take bits 0 to 3, those of player 2 bits 4 to 7.
    const Case cases[] = {
        {"player 1 ^ is not byte 1 bit 0", true, 1, 1, {0, 0}},
        {"player 3 S is not byte 3 bit 7", true, 3, 8, {2, 7}},
        {"player 2 < is not byte 2 bit 2", true, 2, 3, {1, 2}},
        {"2-player player 2 B moved", false, 2, 6, {1, 5}},
        {"2-player player 1 X is not byte 3 bit 0", false, 1, 9, {2, 0}},
        {"2-player player 1 M is not byte 3 bit 3", false, 1, 12, {2, 3}},
        {"2-player player 2 X is not byte 3 bit 4", false, 2, 9, {2, 4}},
        {"2-player player 2 M is not byte 3 bit 7", false, 2, 12, {2, 7}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fault);
        EXPECT_EQ(FindButtonBit(test.player, test.button, test.threePlayer), test.expected);
    }
}

TEST(ButtonLayoutTest, ButtonsOrPlayersOutsideTheFormatAreNowhere)
{
    struct Case {
        const char* fault;
        bool threePlayer;
        int player;
        int button;
    };
    const Case cases[] = {
        {"3-player has an X", true, 1, 9},        {"3-player has an M", true, 3, 12},
        {"2-player has a player 3", false, 3, 1}, {"player 0 exists", true, 0, 1},
        {"player 4 exists", true, 4, 1},          {"button 0 exists", false, 1, 0},
        {"button 13 exists", false, 2, 13},       {"a swatch index is a button", true, 1, 20},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fault);
        EXPECT_FALSE(FindButtonBit(test.player, test.button, test.threePlayer).has_value());
    }
}

TEST(ButtonLayoutTest, APositionAddressesTheCellOfItsByteAndBit)
{
    PatternCells cells{};
    SetCellAt(cells, {2, 5}, true);
    EXPECT_TRUE(cells[2][5]);
    EXPECT_TRUE(CellAt(cells, {2, 5}));
    EXPECT_FALSE(CellAt(cells, {1, 5}));
    SetCellAt(cells, {2, 5}, false);
    EXPECT_EQ(cells, PatternCells{});
    // The mask depends on the bit alone: 1 << 6 is 0x40.
    EXPECT_EQ((ButtonBit{1, 6}.Mask()), 0x40);
}

}  // namespace
}  // namespace plix
