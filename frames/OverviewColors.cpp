/*
 * Derives the overview strip's colours from the grid's palette, fitting each cue to the base by
 * contrast; LaneColor then fades a lane towards the background by its strength.
 */
#include "frames/OverviewColors.h"

#include "frames/FrameColumns.h"
#include "frames/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace plix {
namespace {

// A cue's colour on the grid's base: the base's own highlight or text where they stand out enough.
constexpr std::uint32_t kMarkerRgb = 0xD02020;
constexpr std::uint32_t kDiffersRgb = 0xB000B0;

}  // namespace

std::uint32_t LaneColor(std::uint32_t background, std::uint32_t full, double strength)
{
    if (strength <= 0) return background;
    // Strength 0.5 gives a weight of 0.625, and anything above 1 counts as 1. The step from 0 to
    // over 0.25 keeps a lane with little input apart from an empty one.
    return MixedColor(background, full, 0.25 + 0.75 * std::min(strength, 1.0));
}

OverviewColors MakeOverviewColors(const GridPalette& palette, bool threePlayer)
{
    OverviewColors colors;
    colors.background = palette.base;
    for (int player = 1; player <= 3; ++player)
        colors.lanes[static_cast<std::size_t>(player - 1)] =
            ContrastingOn({palette.base}, PlayerColor(player, threePlayer), kCueContrast);
    colors.marker = ContrastingOn({palette.base}, kMarkerRgb, kCueContrast);
    colors.differs = ContrastingOn({palette.base}, kDiffersRgb, kCueContrast);
    colors.view = ContrastingOn({palette.base}, palette.text, kCueContrast);
    colors.range = ContrastingOn({palette.base}, palette.highlight, kCueContrast);
    // Copies the outline colour, so it has to come after `view` is set.
    colors.progress = colors.view;
    return colors;
}

}  // namespace plix
