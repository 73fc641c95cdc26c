#pragma once

#include <cstdint>

namespace plix {

// The least contrast at which text of normal size reads well (WCAG 2, level AA).
constexpr double kReadableContrast = 4.5;

constexpr std::uint32_t kBlackRgb = 0x000000;
constexpr std::uint32_t kWhiteRgb = 0xFFFFFF;

// The WCAG 2 contrast ratio of two sRGB colours given as 0xRRGGBB, from their
// relative luminances: 1 (the same) to 21 (black and white), either order.
double ContrastRatio(std::uint32_t a, std::uint32_t b);

// Black or white, whichever contrasts more with `background`; one of them
// always reaches kReadableContrast.
std::uint32_t BlackOrWhiteOn(std::uint32_t background);

// `preferred` where it reads well on `background`, else BlackOrWhiteOn.
std::uint32_t ReadableOn(std::uint32_t background, std::uint32_t preferred);

}  // namespace plix
