/*
 * Expands a packed record into each player's buttons with caption, letter and held state, and
 * turns one player's buttons into text.
 */
#include "movie/FrameDecoder.h"

#include "pattern/PatternButtons.h"

namespace plix {

std::vector<PlayerInput> DecodeFrame(const FrameBytes& bytes, bool threePlayer)
{
    std::vector<PlayerInput> players;
    for (int player = 1; player <= PlayerCount(threePlayer); ++player) {
        PlayerInput input{player, {}};
        for (int button = 1; button <= ButtonsPerPlayer(threePlayer); ++button) {
            // Both loops stay within the format's own players and buttons, which the unchecked
            // dereference relies on. Button numbers start at 1, the caption and letter tables at
            // 0.
            const ButtonBit at = *FindButtonBit(player, button, threePlayer);
            input.Buttons.push_back(
                {button, kButtonCaptions[button - 1], kButtonLetters[button - 1], IsHeld(bytes, at)});
        }
        players.push_back(std::move(input));
    }
    return players;
}

std::string HeldLetters(const PlayerInput& input)
{
    std::string text;
    for (const ButtonState& button : input.Buttons) text += button.Held ? button.Letter : '.';
    return text;
}

}  // namespace plix
