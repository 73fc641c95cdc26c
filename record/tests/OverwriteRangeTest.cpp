/*
 * Checks how CheckOverwriteRange turns a starting text, an ending text and a movie length into one
 * of three outcomes: no range, a range inside the movie, or a range past its end with a
 * correction. The tables first pin down each outcome for texts given directly. The last test
 * closes the loop: it fills FakeRangeFields, checks the texts they hold, applies the correction to
 * them and checks again, so the correction is tested together with the rules that recompute the
 * ending frame.
 */
#include "record/OverwriteRange.h"
#include "record/tests/FakeRangeFields.h"

#include <gtest/gtest.h>

#include <string>

namespace plix {
namespace {

using testing::FakeRangeFields;

TEST(CheckOverwriteRange, AnEmptyEndingFrameIsNoRange)
{
    // The ending text alone decides here: a usable start of 5 still gives NoRange, the same as an
    // empty start.
    EXPECT_TRUE(std::holds_alternative<NoRange>(CheckOverwriteRange("5", "", 100)));
    EXPECT_TRUE(std::holds_alternative<NoRange>(CheckOverwriteRange("", "", 100)));
}

TEST(CheckOverwriteRange, AcceptsRangesUpToTheLastFrame)
{
    struct Case {
        const char* why;
        std::string start;
        std::string end;
        std::int32_t length;
        std::int32_t first;
        std::int32_t last;
    };
    // The last frame is inclusive, so 100 is accepted in a movie of 100 frames, and 2147483647 has
    // to come through the conversion from text without wrapping.
    const Case cases[] = {
        {"a range inside the movie", "10", "14", 100, 10, 14},
        {"ending on the last frame is allowed", "90", "100", 100, 90, 100},
        {"the single last frame", "100", "100", 100, 100, 100},
        {"the first frame of a one-frame movie", "1", "1", 1, 1, 1},
        {"frame numbers at the signed limit", "2147483647", "2147483647", 2147483647, 2147483647, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const OverwriteRangeCheck check = CheckOverwriteRange(c.start, c.end, c.length);
        ASSERT_TRUE(std::holds_alternative<InRange>(check));
        EXPECT_EQ(std::get<InRange>(check).first, c.first);
        EXPECT_EQ(std::get<InRange>(check).last, c.last);
    }
}

TEST(CheckOverwriteRange, RefusesRangesPastTheEndWithTheirCorrection)
{
    struct Case {
        const char* why;
        std::string start;
        std::string end;
        std::int32_t length;
        std::string prompt;
        bool movesStart;
        std::string startText;
        std::string durationText;
        bool focusDuration;
    };
    const std::string tail = " frames - input cannot be inserted beyond that frame";
    // The corrected duration counts both ends: a start of 90 in 100 frames leaves 100 - 90 + 1 =
    // 11. When the start itself is past the end, it moves to the movie's length and the duration
    // becomes 1. 4294967300 is 2^32 + 4, so cutting it to 32 bits would give 4 and hide that it is
    // past the end.
    const Case cases[] = {
        {"an end past the movie shortens the duration", "90", "109", 100, "This movie is only  100" + tail,
         false, "", "11", true},
        {"a start past the movie moves the start to the last frame", "150", "150", 100,
         "This movie is only  100" + tail, true, "100", "1", false},
        {"one frame past the end", "1", "101", 100, "This movie is only  100" + tail, false, "", "100", true},
        {"a movie of 0 frames refuses frame 1", "1", "1", 0, "This movie is only  0" + tail, true, "0", "1",
         false},
        {"a negative length shows its minus after one blank", "1", "1", -1, "This movie is only -1" + tail,
         true, "-1", "1", false},
        {"fifteen digits compare without overflow", "999999999999999", "999999999999999", 100,
         "This movie is only  100" + tail, true, "100", "1", false},
        {"an end just past 32 bits is past the movie", "5", "4294967300", 2147483647,
         "This movie is only  2147483647" + tail, false, "", "2147483643", true},
        {"the exponent form compares as its value", "1E+15", "1E+15", 100, "This movie is only  100" + tail,
         true, "100", "1", false},
        {"a huge start is refused even when the end lags behind", "1E+20", "5", 100,
         "This movie is only  100" + tail, true, "100", "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const OverwriteRangeCheck check = CheckOverwriteRange(c.start, c.end, c.length);
        ASSERT_TRUE(std::holds_alternative<BeyondMovie>(check));
        const BeyondMovie& beyond = std::get<BeyondMovie>(check);
        EXPECT_EQ(beyond.prompt, c.prompt);
        // An absent startText means the start stays as it is; the placeholder lets one comparison
        // check both that case and the corrected text.
        EXPECT_EQ(beyond.startText.value_or("(unchanged)"), c.movesStart ? c.startText : "(unchanged)");
        EXPECT_EQ(beyond.durationText, c.durationText);
        EXPECT_EQ(beyond.focusDuration, c.focusDuration);
    }
}

struct FieldsAfter {
    const char* why;
    std::int32_t length;
    std::string start;
    std::string duration;
    std::string endStart;
    std::string endDuration;
    std::string endEnd;
    bool durationFocused;
};

// The correction applied to fields that run the range rules leaves a range
// that ends on the last frame, or no range at all in an empty movie.
TEST(CheckOverwriteRange, TheCorrectionEndsTheRangeOnTheLastFrame)
{
    // In the first row the range runs from 90 to 109, and shortening it to 11 frames ends it on
    // 100. In the empty movie the start becomes 0 and the ending text is expected to be empty.
    const FieldsAfter cases[] = {
        {"start 90 duration 20 of 100 frames", 100, "90", "20", "90", "11", "100", true},
        {"start 150 of 100 frames", 100, "150", "3", "100", "1", "100", false},
        {"any range of an empty movie", 0, "5", "1", "0", "1", "", false},
    };
    for (const FieldsAfter& c : cases) {
        SCOPED_TRACE(c.why);
        FakeRangeFields fields;
        fields.SetStartText(c.start);
        fields.SetDurationText(c.duration);
        const OverwriteRangeCheck check = CheckOverwriteRange(fields.start, fields.end, c.length);
        ASSERT_TRUE(std::holds_alternative<BeyondMovie>(check));
        fields.Apply(std::get<BeyondMovie>(check));
        EXPECT_EQ(fields.start, c.endStart);
        EXPECT_EQ(fields.duration, c.endDuration);
        EXPECT_EQ(fields.end, c.endEnd);
        EXPECT_EQ(fields.durationFocused, c.durationFocused);
        // A second press either inserts or finds no range.
        const OverwriteRangeCheck again = CheckOverwriteRange(fields.start, fields.end, c.length);
        // An empty ending text must give NoRange and a filled one InRange, so a second BeyondMovie
        // fails in both cases.
        EXPECT_EQ(std::holds_alternative<NoRange>(again), c.endEnd.empty());
        EXPECT_EQ(std::holds_alternative<InRange>(again), !c.endEnd.empty());
    }
}

}  // namespace
}  // namespace plix
