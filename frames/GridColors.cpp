#include "frames/GridColors.h"

#include "frames/TextContrast.h"

#include <cmath>
#include <initializer_list>

namespace plix {
namespace {

// Warm and cool tints for the rows the last change wrote; whichever lies
// farther from the highlight, so that they never look like the range.
constexpr std::uint32_t kAmber = 0xFFC000;
constexpr std::uint32_t kTeal = 0x00C0A0;
// How much of a tint goes into the background of a marked row.
constexpr double kTintWeight = 0.3;
// How far a locked column's background goes towards its tint, and its held
// buttons' fill towards that background.
constexpr double kLockedBackgroundWeight = 0.35;
constexpr double kLockedFillWeight = 0.55;

int Channel(std::uint32_t rgb, int shift)
{
    return static_cast<int>((rgb >> shift) & 0xFF);
}

double Distance(std::uint32_t a, std::uint32_t b)
{
    double sum = 0;
    for (const int shift : {16, 8, 0}) {
        const double d = Channel(a, shift) - Channel(b, shift);
        sum += d * d;
    }
    return std::sqrt(sum);
}

}  // namespace

GridColors MakeGridColors(const GridPalette& palette)
{
    const auto pair = [&palette](std::uint32_t background, std::uint32_t text) {
        return ColorPair{background, palette.enabled ? ReadableOn(background, text) : text};
    };
    const std::uint32_t hotTint =
        Distance(palette.highlight, kAmber) >= Distance(palette.highlight, kTeal) ? kAmber : kTeal;
    GridColors colors;
    colors.plain = pair(palette.base, palette.text);
    colors.range = pair(MixedColor(palette.base, palette.highlight, kTintWeight), palette.text);
    colors.hot = pair(MixedColor(palette.base, hotTint, kTintWeight), palette.text);
    colors.focus = pair(palette.highlight, palette.highlightedText);
    colors.unreadable = pair(MixedColor(palette.base, palette.text, 0.15), palette.text);
    colors.header = pair(palette.button, palette.buttonText);
    colors.lines = MixedColor(palette.base, palette.text, 0.22);
    colors.separators = palette.dark;
    colors.rangeBar = ContrastingOn({palette.base}, palette.highlight, kCueContrast);
    colors.hotBar = ContrastingOn({palette.base}, hotTint, kCueContrast);
    // Black and white, 21:1 apart: whatever lies beside the ring reaches 3:1 against one of them.
    colors.focusRingOuter = BlackOrWhiteOn(palette.base);
    colors.focusRingInner = colors.focusRingOuter == kBlackRgb ? kWhiteRgb : kBlackRgb;
    return colors;
}

ColorPair HeldColors(std::uint32_t playerColor)
{
    return {playerColor, BlackOrWhiteOn(playerColor)};
}

LockedCell LockedColors(const ColorPair& behind, std::uint32_t toward, bool held, std::uint32_t playerColor)
{
    const std::uint32_t background = MixedColor(behind.background, toward, kLockedBackgroundWeight);
    LockedCell locked{{background, ReadableOn(background, behind.text)}, std::nullopt};
    if (!held) return locked;
    const std::uint32_t fill = MixedColor(playerColor, background, kLockedFillWeight);
    locked.fill = fill;
    locked.cell.text = BlackOrWhiteOn(fill);
    return locked;
}

ColorPair HeldCellColors(const GridColors& colors, std::uint32_t playerColor)
{
    return HeldColors(ContrastingOn({colors.plain.background, colors.range.background, colors.hot.background},
                                    playerColor, kCueContrast));
}

}  // namespace plix
