/*
 * Measures the contrast of 0xRRGGBB colours and picks or adjusts colours to reach a wanted ratio.
 * The choosing functions all judge by ContrastRatio.
 */
#include "frames/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace plix {
namespace {

// One sRGB channel (0..255) made linear.
double Linear(std::uint32_t channel)
{
    const double value = static_cast<double>(channel & 0xFF) / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(std::uint32_t rgb)
{
    // Linear masks off the higher channels that the shifts leave in place.
    return 0.2126 * Linear(rgb >> 16) + 0.7152 * Linear(rgb >> 8) + 0.0722 * Linear(rgb);
}

}  // namespace

double ContrastRatio(std::uint32_t a, std::uint32_t b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The 0.05 keeps the divisor above zero; white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::uint32_t BlackOrWhiteOn(std::uint32_t background)
{
    // A tie goes to black. Grey 0x808080 has about 5.3 with black and 3.9 with white, so black is
    // chosen.
    return ContrastRatio(background, kBlackRgb) >= ContrastRatio(background, kWhiteRgb) ? kBlackRgb
                                                                                        : kWhiteRgb;
}

std::uint32_t ReadableOn(std::uint32_t background, std::uint32_t preferred)
{
    return ContrastRatio(background, preferred) >= kReadableContrast ? preferred : BlackOrWhiteOn(background);
}

std::uint32_t MixedColor(std::uint32_t from, std::uint32_t to, double part)
{
    std::uint32_t mixed = 0;
    for (const int shift : {16, 8, 0}) {
        const double a = (from >> shift) & 0xFF;
        const double b = (to >> shift) & 0xFF;
        // A part outside 0..1 could push a channel past its 8 bits and into its neighbour.
        mixed |= static_cast<std::uint32_t>(std::lround(a + (b - a) * part)) << shift;
    }
    return mixed;
}

std::uint32_t ContrastingOn(std::initializer_list<std::uint32_t> backgrounds, std::uint32_t preferred,
                            double least)
{
    const auto reaches = [&](std::uint32_t color) {
        return std::all_of(backgrounds.begin(), backgrounds.end(), [&](std::uint32_t background) {
            return ContrastRatio(background, color) >= least;
        });
    };
    // An empty list has to return here, as its first element is read next.
    if (reaches(preferred) || backgrounds.size() == 0) return preferred;
    const std::uint32_t end = BlackOrWhiteOn(*backgrounds.begin());
    // Moves in steps of 5%. For 0x808080 on white with a least of 4.5, 0x7A7A7A falls short and
    // 0x737373 is returned.
    for (int step = 1; step <= 20; ++step) {
        const std::uint32_t moved = MixedColor(preferred, end, step / 20.0);
        if (reaches(moved)) return moved;
    }
    return end;
}

}  // namespace plix
