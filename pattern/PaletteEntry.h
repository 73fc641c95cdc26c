#pragma once

#include "record/PatternButtons.h"

#include <array>
#include <cstdint>

namespace plix {

// One palette colour as shown in each format, as 0xRRGGBB.
struct PaletteEntry {
    std::uint32_t Color2P;
    std::uint32_t Color3P;
};

using PaletteTable = std::array<PaletteEntry, kColorCount>;

constexpr std::uint32_t kBlack = 0x000000;

// Bit 0 of an index is player 1, bit 1 player 2, bit 2 player 3; the 2-player
// format shows only indexes 0..3.
constexpr PaletteTable kStartPalette = {{
    {0x000000, 0x000000},
    {0x0040B0, 0x0000FF},
    {0xFF8000, 0x00FF00},
    {0xFFFFFF, 0x00FFFF},
    {0x000000, 0xFF0000},
    {0x000000, 0xFF00FF},
    {0x000000, 0xFFFF00},
    {0x000000, 0xFFFFFF},
}};

}  // namespace plix
