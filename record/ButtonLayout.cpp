/*
 * Maps a player and a button to a byte and bit through one constant table per controller format.
 * FindButtonBit does the lookup, and the position it returns is what CellAt and SetCellAt take to
 * address a pattern cell. The negative marker for an absent button is turned into an empty result
 * and does not leave the lookup.
 */
#include "record/ButtonLayout.h"

#include "record/PatternButtons.h"

#include <array>

namespace plix {
namespace {

// An absent button is marked by a negative byte.
constexpr ButtonBit kNone{-1, 0};

using PlayerRow = std::array<ButtonBit, kButtonCount>;

// Row p is player p + 1; column k is button k + 1 (^ v < > A B C S X Y Z M).
constexpr std::array<PlayerRow, 3> kLayout3Player = {{
    {{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, kNone, kNone, kNone, kNone}},
    {{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, kNone, kNone, kNone, kNone}},
    {{{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, kNone, kNone, kNone, kNone}},
}};

// Both players share the third byte: player 2's Z is {2, 6}, mask 0x40, while player 1's Z is {2,
// 2}, mask 0x04.
constexpr std::array<PlayerRow, 2> kLayout2Player = {{
    {{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {2, 0}, {2, 1}, {2, 2}, {2, 3}}},
    {{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {2, 4}, {2, 5}, {2, 6}, {2, 7}}},
}};

}  // namespace

int PlayerCount(bool threePlayer)
{
    return threePlayer ? static_cast<int>(kLayout3Player.size()) : static_cast<int>(kLayout2Player.size());
}

int ButtonsPerPlayer(bool threePlayer)
{
    return threePlayer ? kButtonsIn3Player : kButtonCount;
}

std::optional<ButtonBit> FindButtonBit(int player, int button, bool threePlayer)
{
    // Must come before the lookup: the 2-player table has no row for player 3.
    if (player < 1 || player > PlayerCount(threePlayer) || button < 1 || button > kButtonCount) return {};
    const ButtonBit at =
        threePlayer ? kLayout3Player[player - 1][button - 1] : kLayout2Player[player - 1][button - 1];
    // Buttons 9 to 12 pass the range check in the 3-player format too, but their entries there are
    // kNone.
    if (at.Byte < 0) return {};
    return at;
}

bool CellAt(const PatternCells& cells, ButtonBit at)
{
    return cells.at(at.Byte).at(at.Bit);
}

void SetCellAt(PatternCells& cells, ButtonBit at, bool held)
{
    cells.at(at.Byte).at(at.Bit) = held;
}

}  // namespace plix
