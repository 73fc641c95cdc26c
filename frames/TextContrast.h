#pragma once

#include <cstdint>
#include <initializer_list>

namespace plix {

// The least contrast at which text of normal size reads well (WCAG 2, level AA).
constexpr double kReadableContrast = 4.5;
// The least contrast of a cue that is not text (WCAG 2, non-text contrast).
constexpr double kCueContrast = 3.0;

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

// `from` moved `part` (0..1) of the way to `to`, channel by channel.
std::uint32_t MixedColor(std::uint32_t from, std::uint32_t to, double part);

// `preferred`, moved towards black or white (whichever contrasts more with
// the first of `backgrounds`) only as far as it takes to reach `least`
// against every one of them.
std::uint32_t ContrastingOn(std::initializer_list<std::uint32_t> backgrounds, std::uint32_t preferred,
                            double least);

}  // namespace plix
