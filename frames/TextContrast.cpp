/*
 * Chooses a text colour that can be read on a background by comparing contrast ratios made from
 * linear sRGB channels.
 */
#include "frames/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace plix {
namespace {

// One sRGB channel (0..255) made linear.
double Linear(std::uint32_t channel)
{
    // The mask drops the higher channels, so callers only shift: 0xFFC000 >> 8 is 0xFFC0, and 0xC0
    // is kept.
    const double value = static_cast<double>(channel & 0xFF) / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(std::uint32_t rgb)
{
    return 0.2126 * Linear(rgb >> 16) + 0.7152 * Linear(rgb >> 8) + 0.0722 * Linear(rgb);
}

}  // namespace

double ContrastRatio(std::uint32_t a, std::uint32_t b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter; white and
    // black give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::uint32_t BlackOrWhiteOn(std::uint32_t background)
{
    return ContrastRatio(background, kBlackRgb) >= ContrastRatio(background, kWhiteRgb) ? kBlackRgb
                                                                                        : kWhiteRgb;
}

std::uint32_t ReadableOn(std::uint32_t background, std::uint32_t preferred)
{
    return ContrastRatio(background, preferred) >= kReadableContrast ? preferred : BlackOrWhiteOn(background);
}

}  // namespace plix
