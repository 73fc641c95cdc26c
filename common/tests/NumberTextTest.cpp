/*
 * Checks the text made from a double: a sign place, blank or minus, then at most fifteen
 * significant digits, with an exponent from 10^15 on. The trimmed form loses the blank but keeps a
 * minus, so only numbers that are not negative differ between the two.
 */
#include "common/NumberText.h"

#include <gtest/gtest.h>

namespace plix {
namespace {

struct NumberCase {
    const char* why;
    double value;
    const char* untrimmed;
};

TEST(NumberText, SignPlaceAndDigits)
{
    // In the 19-digit case the digits after 1.23456789012345 are 6789, so the last one kept rounds
    // up to 6.
    const NumberCase cases[] = {
        {"zero is a single digit after the sign place", 0, " 0"},
        {"negative zero prints as zero", -0.0, " 0"},
        {"a positive number has a blank in the sign place", 100, " 100"},
        {"a negative number has its minus and no blank", -1, "-1"},
        {"file codes print as plain digits", 53, " 53"},
        {"the largest 32-bit frame number has all its digits", 2147483647, " 2147483647"},
        {"fifteen digits stay digits", 999999999999999, " 999999999999999"},
        {"10^15 takes the exponent form", 1e15, " 1E+15"},
        {"large values keep 15 significant digits", 1234567890123456789.0, " 1.23456789012346E+18"},
        {"a fraction keeps its decimal point", 2.5, " 2.5"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(NumberText(c.value), c.untrimmed);
    }
}

TEST(NumberText, TrimmedDropsOnlyTheBlank)
{
    EXPECT_EQ(TrimmedNumberText(7), "7");
    EXPECT_EQ(TrimmedNumberText(-3), "-3");
    EXPECT_EQ(TrimmedNumberText(1e15), "1E+15");
}

}  // namespace
}  // namespace plix
