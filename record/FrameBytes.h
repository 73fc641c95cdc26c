#pragma once

#include "record/ButtonLayout.h"
#include "record/PatternCells.h"

#include <array>
#include <cstdint>

namespace plix {

// Input bytes 1, 2 and 3 of one frame record.
using FrameBytes = std::array<std::uint8_t, 3>;

// Which of input bytes 1, 2 and 3 an insertion overwrites.
using ByteSelection = std::array<bool, 3>;

// In a movie a held button is a 0 bit, so a frame with nothing held is all ones.
constexpr FrameBytes kNothingHeld{0xFF, 0xFF, 0xFF};
bool IsHeld(const FrameBytes& bytes, ButtonBit at);
void SetHeld(FrameBytes& bytes, ButtonBit at, bool held);

// Each set cell of the pattern is a held button at the same byte and bit.
FrameBytes BuildFrameBytes(const PatternCells& cells);

}  // namespace plix
