/*
 * Puts colour indices and input bytes into words. The button, swatch and current-colour texts add
 * their own prefix to what PlayersText makes of the index.
 */
#include "pattern/PlayerWords.h"

#include "record/PatternButtons.h"

#include <vector>

namespace plix {

std::string PlayersText(int colorIndex)
{
    std::vector<std::string> players;
    // Bit 0 is player 1, so colour 6 (binary 110) collects "2" and "3"; bits above the third are
    // ignored.
    for (int bit = 0; bit < 3; ++bit) {
        if ((colorIndex >> bit) & 1) players.push_back(std::to_string(bit + 1));
    }
    if (players.empty()) return "no player";
    if (players.size() == 1) return "player " + players.front();
    std::string text = "players " + players.front();
    // Stops before the last player, who is joined with "and"; with two players the loop does not
    // run.
    for (std::size_t i = 1; i + 1 < players.size(); ++i) text += ", " + players[i];
    return text + " and " + players.back();
}

std::string ButtonText(int button, int colorIndex)
{
    return std::string(kButtonNames.at(button - 1)) + ": " + PlayersText(colorIndex);
}

std::string SwatchText(int colorIndex)
{
    return "Colour: " + PlayersText(colorIndex);
}

std::string CurrentColorText(int colorIndex)
{
    return "Current colour: " + PlayersText(colorIndex);
}

std::string ByteText(int byte, bool threePlayer)
{
    const std::string name = "Byte " + std::to_string(byte) + ": ";
    // The 2-player format packs both players' extra buttons into byte 3.
    if (byte == 3 && !threePlayer) return name + "X, Y, Z and Mode of players 1 and 2";
    return name + "player " + std::to_string(byte);
}

}  // namespace plix
