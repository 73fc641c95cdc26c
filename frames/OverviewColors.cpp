#include "frames/OverviewColors.h"

#include "frames/FrameColumns.h"
#include "frames/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace plix {
namespace {

std::uint32_t Mix(std::uint32_t from, std::uint32_t to, double part)
{
    std::uint32_t mixed = 0;
    for (int shift : {16, 8, 0}) {
        const double a = (from >> shift) & 0xFF;
        const double b = (to >> shift) & 0xFF;
        mixed |= static_cast<std::uint32_t>(std::lround(a + (b - a) * part)) << shift;
    }
    return mixed;
}

// A cue's colour on the grid's base: the base's own highlight or text where they stand out enough.
constexpr std::uint32_t kMarkerRgb = 0xD02020;
constexpr std::uint32_t kDiffersRgb = 0xB000B0;

}  // namespace

std::uint32_t ContrastingOn(std::uint32_t background, std::uint32_t preferred, double least)
{
    if (ContrastRatio(background, preferred) >= least) return preferred;
    const std::uint32_t end = BlackOrWhiteOn(background);
    for (int step = 1; step <= 20; ++step) {
        const std::uint32_t moved = Mix(preferred, end, step / 20.0);
        if (ContrastRatio(background, moved) >= least) return moved;
    }
    return end;
}

std::uint32_t LaneColor(std::uint32_t background, std::uint32_t full, double strength)
{
    if (strength <= 0) return background;
    return Mix(background, full, 0.25 + 0.75 * std::min(strength, 1.0));
}

OverviewColors MakeOverviewColors(const GridPalette& palette, bool threePlayer)
{
    OverviewColors colors;
    colors.background = palette.base;
    for (int player = 1; player <= 3; ++player)
        colors.lanes[static_cast<std::size_t>(player - 1)] =
            ContrastingOn(palette.base, PlayerColor(player, threePlayer), kCueContrast);
    colors.marker = ContrastingOn(palette.base, kMarkerRgb, kCueContrast);
    colors.differs = ContrastingOn(palette.base, kDiffersRgb, kCueContrast);
    colors.view = ContrastingOn(palette.base, palette.text, kCueContrast);
    colors.range = ContrastingOn(palette.base, palette.highlight, kCueContrast);
    colors.progress = colors.view;
    return colors;
}

}  // namespace plix
