/*
 * These cases check CheckGoToFrame, which takes typed text and a movie's frame count and gives
 * back either a frame number or a refusal with its message. Each row of the table becomes one
 * test. The row's frame picks the branch: a nonzero one must come back as the number, while 0
 * means that the exact refusal text is compared.
 */
#include "frames/GoToFrame.h"

#include <gtest/gtest.h>

namespace plix {
namespace {

struct GoToCase {
    const char* fault;
    const char* text;
    std::int32_t frames;
    std::int32_t frame;   // 0: refused
    const char* message;  // when refused
};

class GoToFrameTest : public ::testing::TestWithParam<GoToCase> {};

TEST_P(GoToFrameTest, AcceptsFrameNumbersOfTheMovieOnly)
{
    const GoToCase& c = GetParam();
    const GoToCheck check = CheckGoToFrame(c.text, c.frames);
    if (c.frame != 0) {
        // ASSERT stops the test before the next line's std::get could throw on the wrong
        // alternative. The refusal text is fetched only when the assertion fails, so a correct
        // answer never reaches that std::get.
        ASSERT_TRUE(std::holds_alternative<std::int32_t>(check)) << std::get<GoToRefusal>(check).text;
        EXPECT_EQ(std::get<std::int32_t>(check), c.frame);
    } else {
        ASSERT_TRUE(std::holds_alternative<GoToRefusal>(check));
        EXPECT_EQ(std::get<GoToRefusal>(check).text, c.message);
    }
}

// The twenty nines overflow 64 bits as well, yet the message must repeat them digit for digit, so
// it has to come from the typed text and not from a parsed number.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoToFrameTest,
    ::testing::Values(
        GoToCase{"first", "1", 1000, 1, ""}, GoToCase{"last", "1000", 1000, 1000, ""},
        GoToCase{"blanks_around", "  42 ", 1000, 42, ""}, GoToCase{"leading_zeros", "0042", 1000, 42, ""},
        GoToCase{"largest_movie", "2147483647", 2147483647, 2147483647, ""},
        GoToCase{"empty", "", 1000, 0, "Type a frame number from 1 to 1000."},
        GoToCase{"zero", "0", 1000, 0, "The movie has no frame 0. Type a frame number from 1 to 1000."},
        GoToCase{"past_the_end", "1001", 1000, 0,
                 "The movie has no frame 1001. Type a frame number from 1 to 1000."},
        GoToCase{"wider_than_32_bits", "99999999999999999999", 2147483647, 0,
                 "The movie has no frame 99999999999999999999. Type a frame number from 1 to 2147483647."},
        GoToCase{"negative", "-5", 1000, 0,
                 "\"-5\" is not a frame number. Type a frame number from 1 to 1000."},
        GoToCase{"fraction", "2.5", 1000, 0,
                 "\"2.5\" is not a frame number. Type a frame number from 1 to 1000."},
        GoToCase{"words", "ten", 1000, 0,
                 "\"ten\" is not a frame number. Type a frame number from 1 to 1000."},
        GoToCase{"movie_of_no_frames", "1", 0, 0, "The movie has no frames to go to."}),
    [](const auto& info) { return std::string(info.param.fault); });

}  // namespace
}  // namespace plix
