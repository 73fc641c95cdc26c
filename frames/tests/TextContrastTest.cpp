/*
 * Checks the contrast ratio between two colours and the choices built on it: black or white for
 * text, a preferred colour kept where it is readable, and a cue colour shifted until it stands
 * out. Colours are 0xRRGGBB numbers, and the later tests use ContrastRatio, checked first against
 * known pairs, to judge the colours chosen.
 */
#include "frames/TextContrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace plix {
namespace {

TEST(TextContrastTest, RatiosAreTheRelativeLuminancesOnesOfKnownPairs)
{
    struct Case {
        const char* pair;
        std::uint32_t a, b;
        double ratio;
    };
    for (const Case c : {
             Case{"black_on_white", kBlackRgb, kWhiteRgb, 21.0},
             Case{"a_colour_on_itself", 0x00FF00, 0x00FF00, 1.0},
             Case{"green_on_white", 0x00FF00, kWhiteRgb, 1.372},
             // Green weighs most, blue least.
             Case{"blue_on_white", 0x0000FF, kWhiteRgb, 8.592},
             Case{"red_on_black", 0xFF0000, kBlackRgb, 5.252},
             // The darkest grey that still reads on white, and the one just lighter.
             Case{"grey_76_on_white", 0x767676, kWhiteRgb, 4.542},
             Case{"grey_77_on_white", 0x777777, kWhiteRgb, 4.478},
             Case{"orange_on_white", 0xFF8000, kWhiteRgb, 2.518},
         }) {
        SCOPED_TRACE(c.pair);
        // The expected ratios are rounded to three decimals, so a small tolerance is needed.
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.005);
        // The order of the two colours must not matter, since callers pass text and background
        // either way round.
        EXPECT_DOUBLE_EQ(ContrastRatio(c.a, c.b), ContrastRatio(c.b, c.a));
    }
}

TEST(TextContrastTest, ThePreferredColourIsKeptOnlyWhereItReadsWell)
{
    // These two greys lie on either side of the limit: 4.542:1 on white is kept, 4.478:1 gives way
    // to black.
    EXPECT_EQ(ReadableOn(kWhiteRgb, 0x767676), 0x767676u);
    EXPECT_EQ(ReadableOn(kWhiteRgb, 0x777777), kBlackRgb);
    EXPECT_EQ(ReadableOn(0x202020, 0x303030), kWhiteRgb);
    // Red reads better in black than in white (5.25:1 against 4.0:1).
    EXPECT_EQ(BlackOrWhiteOn(0xFF0000), kBlackRgb);
    EXPECT_EQ(BlackOrWhiteOn(0x0000FF), kWhiteRgb);
    EXPECT_EQ(BlackOrWhiteOn(0x00FF00), kBlackRgb);
}

TEST(TextContrastTest, ACueIsMovedOnlyAsFarAsItTakesToStandOutFromEveryBackground)
{
    struct Case {
        const char* cue;
        std::initializer_list<std::uint32_t> backgrounds;
        std::uint32_t preferred;
    };
    for (const Case c : {
             Case{"orange_on_white_and_a_pale_blue", {kWhiteRgb, 0xC1DDEE}, 0xFF8000},
             Case{"black_on_dark_greys", {0x2B2B2B, 0x2F4152}, 0x000000},
             Case{"blue_on_a_dark_grey", {0x2B2B2B}, 0x0040B0},
         }) {
        SCOPED_TRACE(c.cue);
        const std::uint32_t moved = ContrastingOn(c.backgrounds, c.preferred, kCueContrast);
        // Each preferred colour in the table is too weak on at least one of its backgrounds;
        // orange on white has just 2.518:1.
        EXPECT_NE(moved, c.preferred);
        for (const std::uint32_t background : c.backgrounds)
            EXPECT_GE(ContrastRatio(moved, background), kCueContrast) << std::hex << background;
        // Towards the end that stands out from the first background, by twentieths, and a twentieth
        // less would not do.
        const std::uint32_t end = BlackOrWhiteOn(*c.backgrounds.begin());
        // Finds how many twentieths of the way to black or white were taken. If no step matches,
        // the loop ends at 20 and the assertion after it fails.
        int step = 1;
        while (step < 20 && MixedColor(c.preferred, end, step / 20.0) != moved) ++step;
        ASSERT_EQ(MixedColor(c.preferred, end, step / 20.0), moved);
        // For step 1 this is the preferred colour itself, so the check also shows that moving was
        // necessary.
        const std::uint32_t shorter = MixedColor(c.preferred, end, (step - 1) / 20.0);
        EXPECT_TRUE(std::any_of(c.backgrounds.begin(), c.backgrounds.end(), [&](std::uint32_t background) {
            return ContrastRatio(shorter, background) < kCueContrast;
        }));
    }
    // One that stands out already is kept.
    EXPECT_EQ(ContrastingOn({kWhiteRgb, 0xC1DDEE}, 0x0040B0, kCueContrast), 0x0040B0u);
}

TEST(TextContrastTest, BlackOrWhiteReadsWellOnEveryColour)
{
    // Every grey, and colours across the whole cube.
    for (std::uint32_t grey = 0; grey <= 0xFF; ++grey) {
        // Repeats the grey in the three channels: 0x76 becomes 0x767676.
        const std::uint32_t rgb = grey * 0x010101;
        // A colour's ratios to black and to white multiply to 21, so the better one is at least
        // the square root of 21, about 4.58.
        EXPECT_GE(ContrastRatio(rgb, BlackOrWhiteOn(rgb)), kReadableContrast) << std::hex << rgb;
    }
    // Steps of 0x11 reach both 0 and 0xFF, giving 16 values a channel and 4,096 colours.
    for (std::uint32_t r = 0; r <= 0xFF; r += 0x11)
        for (std::uint32_t g = 0; g <= 0xFF; g += 0x11)
            for (std::uint32_t b = 0; b <= 0xFF; b += 0x11) {
                const std::uint32_t rgb = r << 16 | g << 8 | b;
                EXPECT_GE(ContrastRatio(rgb, BlackOrWhiteOn(rgb)), kReadableContrast) << std::hex << rgb;
            }
}

}  // namespace
}  // namespace plix
