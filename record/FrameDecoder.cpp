/*
 * Turns a frame's input bytes into a list of buttons per player, and such a list into text.
 * DecodeFrame walks the cached positions of the format and tests each with IsHeld; HeldLetters
 * then needs only the decoded result.
 */
#include "record/FrameDecoder.h"

#include "record/PatternButtons.h"

namespace plix {

namespace {

// Every button's bit of each format, looked up once: a movie's frames are
// decoded by the million.
const std::vector<std::vector<ButtonBit>>& Bits(bool threePlayer)
{
    static const auto table = [](bool three) {
        std::vector<std::vector<ButtonBit>> players;
        for (int player = 1; player <= PlayerCount(three); ++player) {
            players.emplace_back();
            // Both loop bounds come from the same format as the lookup, so FindButtonBit has a
            // value to dereference each time.
            for (int button = 1; button <= ButtonsPerPlayer(three); ++button)
                players.back().push_back(*FindButtonBit(player, button, three));
        }
        return players;
    };
    // The first call builds both tables, whichever format it asks for; later calls only pick one.
    static const std::vector<std::vector<ButtonBit>> threePlayers = table(true);
    static const std::vector<std::vector<ButtonBit>> twoPlayers = table(false);
    return threePlayer ? threePlayers : twoPlayers;
}

}  // namespace

std::vector<PlayerInput> DecodeFrame(const FrameBytes& bytes, bool threePlayer)
{
    const std::vector<std::vector<ButtonBit>>& bits = Bits(threePlayer);
    std::vector<PlayerInput> players(bits.size());
    for (std::size_t p = 0; p < bits.size(); ++p) {
        players[p].Player = static_cast<int>(p) + 1;
        players[p].Buttons.reserve(bits[p].size());
        for (std::size_t b = 0; b < bits[p].size(); ++b)
            players[p].Buttons.push_back(
                {static_cast<int>(b) + 1, kButtonCaptions[b], kButtonLetters[b], IsHeld(bytes, bits[p][b])});
    }
    return players;
}

std::string HeldLetters(const PlayerInput& input)
{
    std::string text;
    text.reserve(input.Buttons.size());
    // One character per button keeps the positions fixed: in the 3-player format a first byte of
    // 0xEE, with bits 0 and 4 clear, gives "U...A..." for player 1.
    for (const ButtonState& button : input.Buttons) text += button.Held ? button.Letter : '.';
    return text;
}

}  // namespace plix
