/*
 * The table drives CheckInsertCount, which turns typed text into a count or into nullopt. Blanks
 * around the digits and leading zeros are accepted, while signs, fractions, exponents and inner
 * blanks are refused.
 */
#include "frames/InsertCount.h"

#include <gtest/gtest.h>

namespace plix {
namespace {

struct CountCase {
    const char* fault;
    const char* text;
    std::int32_t count;  // 0: refused
};

class InsertCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(InsertCountTest, TakesOnlyWholeNumbersFromOneToTheFrameLimit)
{
    const CountCase& c = GetParam();
    const std::optional<std::int32_t> count = CheckInsertCount(c.text);
    // Zero can stand for a refusal because 0 is itself a refused count, so no accepted row needs
    // it.
    if (c.count == 0)
        EXPECT_EQ(count, std::nullopt);
    else
        EXPECT_EQ(count, c.count);
}

// 2147483647 is the largest 32-bit signed value. The next number up and the 23-digit one catch a
// parser that wraps or cuts off instead of refusing.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertCountTest,
    ::testing::Values(CountCase{"one", "1", 1}, CountCase{"the_frame_limit", "2147483647", 2147483647},
                      CountCase{"blanks_around", " \t25  ", 25}, CountCase{"leading_zeros", "00010", 10},
                      CountCase{"empty", "", 0}, CountCase{"only_blanks", "   ", 0},
                      CountCase{"zero", "0", 0}, CountCase{"zeros", "000", 0},
                      CountCase{"one_past_the_limit", "2147483648", 0},
                      CountCase{"wider_than_64_bits", "99999999999999999999999", 0},
                      CountCase{"negative", "-3", 0}, CountCase{"plus_sign", "+3", 0},
                      CountCase{"fraction", "1.5", 0}, CountCase{"exponent", "1e3", 0},
                      CountCase{"blank_inside", "1 000", 0}, CountCase{"words", "ten", 0}),
    [](const auto& info) { return std::string(info.param.fault); });

}  // namespace
}  // namespace plix
