#pragma once

#include <string>

namespace plix {

// Which players a colour index stands for, in words: "player 2",
// "players 1 and 3", "players 1, 2 and 3", "no player".
std::string PlayersText(int colorIndex);

// What a label says to someone who cannot tell its colour, e.g.
// "A: players 2 and 3" for button 5 (1..12) showing colour 6.
std::string ButtonText(int button, int colorIndex);

// "Colour: players 1 and 3" for a palette swatch of colour 5.
std::string SwatchText(int colorIndex);

// "Current colour: player 1".
std::string CurrentColorText(int colorIndex);

// Whose input byte 1..3 of a frame holds in a format: "Byte 1: player 1", or
// "Byte 3: X, Y, Z and Mode of players 1 and 2" in the 2-player format.
std::string ByteText(int byte, bool threePlayer);

}  // namespace plix
