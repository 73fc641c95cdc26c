#pragma once

#include "record/FrameBytes.h"

#include <string>
#include <string_view>
#include <vector>

namespace plix {

// One button of one player in a frame.
struct ButtonState {
    int Button = 0;            // 1..12, in label order
    std::string_view Caption;  // as the window shows it: "^" "v" "<" ">" "A" ... "M"
    char Letter = 0;           // as text shows it: U D L R A B C S X Y Z M
    bool Held = false;
};

// One player's buttons in a frame: ^ v < > A B C S, then X Y Z M in the
// 2-player format.
struct PlayerInput {
    int Player = 0;  // 1..3
    std::vector<ButtonState> Buttons;
};

// The players of the format (1..3, or 1..2) and what each holds in a frame.
// The opposite way, a button's byte and mask, is FindButtonBit.
std::vector<PlayerInput> DecodeFrame(const FrameBytes& bytes, bool threePlayer);

// The player's buttons as letters, '.' for a released one: "U...A..S".
std::string HeldLetters(const PlayerInput& input);

}  // namespace plix
