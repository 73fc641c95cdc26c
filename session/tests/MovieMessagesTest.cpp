#include "session/MovieMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace plix {
namespace {

// The number texts differ: the length keeps the sign place, codes do not.
TEST(MovieMessages, PutEachNumberInItsOwnForm)
{
    struct Case {
        const char* why;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"a count that is not negative gets two blanks after the colon", MovieMessages::MovieLengthText(100),
         "Movie Length:  100 frames"},
        {"an empty movie", MovieMessages::MovieLengthText(0), "Movie Length:  0 frames"},
        {"a negative count gets one blank and its minus", MovieMessages::MovieLengthText(-1),
         "Movie Length: -1 frames"},
        {"a read failure shows the code as plain digits", MovieMessages::ReadFailureText(53),
         "Error 53 when trying to read file"},
        {"a write failure shows the code as plain digits", MovieMessages::WriteFailureText(61),
         "Error 61 when writing to the file"},
        {"a negative code keeps its minus", MovieMessages::WriteFailureText(-7),
         "Error -7 when writing to the file"},
        {"branches dropped for the limit, with all their steps", MovieMessages::BranchesDroppedText(2, 14),
         "2 older branches, 14 steps, were dropped to keep the undo history within its limit."},
        {"one branch of one step", MovieMessages::BranchesDroppedText(1, 1),
         "1 older branch, 1 step, was dropped to keep the undo history within its limit."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.text, c.expected);
    }
}

}  // namespace
}  // namespace plix
