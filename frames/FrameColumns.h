#pragma once

#include "record/ButtonLayout.h"

#include <string>
#include <vector>

namespace plix {

// One button column of the grid: a player's button in the movie's format.
struct FrameColumn {
    int Player = 0;  // 1..3
    int Button = 0;  // 1..12, in label order
    ButtonBit Bit;
};

// The grid's button columns after the frame number: for each player the
// buttons ^ v < > A B C S, then X Y Z M in the 2-player format.
std::vector<FrameColumn> ButtonColumns(bool threePlayer);

// The player's colour in a format, as 0xRRGGBB: blue, green, red in the
// 3-player format; dark blue and orange in the 2-player one.
std::uint32_t PlayerColor(int player, bool threePlayer);

// What a screen reader says for one cell: "Frame 1000, player 1, A held".
std::string CellText(std::int64_t frame, const FrameColumn& column, bool held);
std::string UnreadableCellText(std::int64_t frame, const FrameColumn& column);

}  // namespace plix
