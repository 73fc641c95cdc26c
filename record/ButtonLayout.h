#pragma once

#include "record/PatternCells.h"

#include <cstdint>
#include <optional>

namespace plix {

// Which bit of which input byte each player's button is, in each controller
// format. The pattern's cells have the frame's shape (row = byte, column =
// bit), so one position addresses both.
//
//   3-player: byte 1, 2, 3 = player 1, 2, 3; bits 0..7 = ^ v < > A B C S.
//   2-player: byte 1, 2 = player 1, 2 as above; byte 3 bits 0..3 = player 1
//             X Y Z M, bits 4..7 = player 2 X Y Z M.
constexpr int kInputByteCount = 3;
constexpr int kBitsPerByte = 8;

struct ButtonBit {
    int Byte = 0;  // 0-based: input byte Byte + 1, pattern row Byte
    int Bit = 0;   // 0..7

    constexpr std::uint8_t Mask() const { return static_cast<std::uint8_t>(1u << Bit); }
    friend constexpr bool operator==(const ButtonBit&, const ButtonBit&) = default;
};

// 3 or 2.
int PlayerCount(bool threePlayer);
// 8 (^ v < > A B C S) or 12 (the same and X Y Z M).
int ButtonsPerPlayer(bool threePlayer);

// Where button `button` (1..12 in label order) of player `player` (1..3) is;
// nothing when the format has no such player or button.
std::optional<ButtonBit> FindButtonBit(int player, int button, bool threePlayer);

bool CellAt(const PatternCells& cells, ButtonBit at);
void SetCellAt(PatternCells& cells, ButtonBit at, bool held);

}  // namespace plix
