#pragma once

#include "pattern/PatternCells.h"

#include <array>
#include <cstdint>

namespace plix {

// Input bytes 1, 2 and 3 of one frame record.
using FrameBytes = std::array<std::uint8_t, 3>;

// Which of input bytes 1, 2 and 3 an insertion overwrites.
using ByteSelection = std::array<bool, 3>;

// A held button is a 0 bit: row r gives byte r with bit c cleared for each set cell.
FrameBytes BuildFrameBytes(const PatternCells& cells);

}  // namespace plix
