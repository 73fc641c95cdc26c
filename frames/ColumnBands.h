#pragma once

#include "frames/FrameColumns.h"

#include <string>
#include <vector>

namespace plix {

// A band over the grid's captions: the columns next to each other whose bits
// one input byte holds, all of one player. A click on it ticks or unticks
// that byte. In the 3-player format each player has one; in the 2-player
// format X, Y, Z and M of each player have one of their own, for byte 3.
struct ColumnBand {
    int byte = 0;         // 0-based: input byte byte + 1
    int player = 1;       // whose columns it is over
    int firstColumn = 1;  // grid column (1..)
    int columns = 0;
    bool operator==(const ColumnBand&) const = default;
};

std::vector<ColumnBand> ColumnBands(const std::vector<FrameColumn>& columns);

// What the band shows: "Player 2" or, over byte 3's columns in the 2-player
// format, "Byte 3"; "Player 2 locked" while its byte is unticked.
std::string BandCaption(const ColumnBand& band, bool threePlayer, bool locked);

// What its tooltip and a screen reader say of it beyond its caption: whose
// input the byte holds, whether the columns are locked and how to change
// that: "Byte 2: player 2; ticked: edits change these columns; a click or
// Alt+2 unticks it".
std::string BandDescription(const ColumnBand& band, bool threePlayer, bool locked);

}  // namespace plix
