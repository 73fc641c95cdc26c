#pragma once

#include "frames/GridColors.h"
#include "frames/TextContrast.h"

#include <array>
#include <cstdint>

namespace plix {

// The colours of the overview strip beside the grid, from the grid's
// palette. Every cue is drawn on the background or with a line of it around
// it, so each reaches kCueContrast against the background.
struct OverviewColors {
    std::uint32_t background = 0;
    // A lane at full strength (every frame holds the player's input); weaker ones lie between it and the
    // background.
    std::array<std::uint32_t, 3> lanes{};
    std::uint32_t marker = 0;
    std::uint32_t differs = 0;
    // The outlines of the frames the grid shows and of the highlighted ones.
    std::uint32_t view = 0;
    std::uint32_t range = 0;
    // The line saying how far the count got.
    std::uint32_t progress = 0;
};

OverviewColors MakeOverviewColors(const GridPalette& palette, bool threePlayer);

// `full` at `strength` 0..1 over `background`; any input at all shows at least a quarter strength.
std::uint32_t LaneColor(std::uint32_t background, std::uint32_t full, double strength);

}  // namespace plix
