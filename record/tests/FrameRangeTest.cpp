/*
 * Checks the rules that tie the starting frame, duration and ending frame fields together. The
 * first tests take the text functions alone: which texts count as a frame number, and how the end
 * is worked out. The rest type into FakeRangeFields, where a changed start runs its rule, which
 * may set the duration, which in turn runs the duration rule before the first call returns. The
 * order of the calls in a test is therefore part of what it checks.
 */
#include "record/FrameRange.h"
#include "record/tests/FakeRangeFields.h"

#include <gtest/gtest.h>

#include <string>

namespace plix {
namespace {

using testing::FakeRangeFields;

struct TextCase {
    const char* why;
    std::string text;
};

TEST(IsPositiveWhole, AcceptsTheTextOfAWholeNumberFromOne)
{
    // Up to fifteen digits are written plainly; from 10^15 on, a number is accepted in its
    // exponent form.
    const TextCase cases[] = {
        {"a single digit", "5"},
        {"two digits", "90"},
        {"the smallest frame", "1"},
        {"a trailing zero is no leading zero", "10"},
        {"fifteen digits are still plain digits", "999999999999999"},
        {"10^15 in its own exponent form", "1E+15"},
        {"a larger whole number in exponent form", "1.5E+20"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_TRUE(IsPositiveWhole(c.text)) << c.text;
    }
}

TEST(IsPositiveWhole, RefusesEveryOtherText)
{
    // A text can name a whole number and still be refused, because it has to be spelled the way
    // that number prints: "1E+3" is 1000, which prints as "1000".
    const TextCase cases[] = {
        {"empty", ""},
        {"zero is not a frame", "0"},
        {"a negative number", "-3"},
        {"leading zeros", "007"},
        {"a decimal point on a whole number", "1.0"},
        {"a fraction", "2.5"},
        {"a blank before", " 5"},
        {"a blank after", "5 "},
        {"a plus sign", "+5"},
        {"a lower-case exponent of a small number", "1e3"},
        {"an exponent of a number that prints as digits", "1E+3"},
        {"letters after the digits", "12a"},
        {"letters only", "abc"},
        {"sixteen digits print in exponent form", "1000000000000000"},
        {"infinity prints as its own text", "INF"},
        {"not a number prints as its own text", "NAN"},
        {"negative infinity", "-INF"},
        {"a fraction in exponent form", "1E-05"},
        {"a hexadecimal number", "0x10"},
        {"a lone minus", "-"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(IsPositiveWhole(c.text)) << c.text;
    }
}

TEST(EndingFrameText, IsStartPlusDurationLessOneOrEmpty)
{
    struct Case {
        const char* why;
        std::string start;
        std::string duration;
        std::string end;
    };
    // The end is start + duration - 1, as the first frame counts: 10 and 5 give 14. Likewise
    // 999999999999999 and 2 give 10^15, the first sum to need the exponent form.
    const Case cases[] = {
        {"one frame starting at 1", "1", "1", "1"},
        {"ten frames from frame 10", "10", "5", "14"},
        {"the duration's own digits count", "10", "50", "59"},
        {"past 32 bits the sum stays exact", "2147483647", "2", "2147483648"},
        {"fifteen-digit sums stay exact", "999999999999990", "10", "999999999999999"},
        {"a sum reaching 10^15 takes the exponent form", "999999999999999", "2", "1E+15"},
        {"an invalid start gives nothing", "0", "5", ""},
        {"an invalid duration gives nothing", "5", "2.5", ""},
        {"an empty duration gives nothing", "5", "", ""},
        {"an empty start gives nothing", "", "5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(EndingFrameText(c.start, c.duration), c.end);
    }
}

TEST(FrameRangeRules, TypingAStartIntoEmptyFieldsSetsDurationOne)
{
    FakeRangeFields fields;
    // The empty duration is not a valid number, so the start rule sets it to "1", giving an end of
    // 5 + 1 - 1 = 5.
    fields.SetStartText("5");
    EXPECT_EQ(fields.duration, "1");
    EXPECT_EQ(fields.end, "5");
}

TEST(FrameRangeRules, TheEndFollowsEachDurationKeystroke)
{
    FakeRangeFields fields;
    fields.SetStartText("10");
    fields.SetDurationText("5");
    EXPECT_EQ(fields.end, "14");
    fields.SetDurationText("50");
    EXPECT_EQ(fields.end, "59");
}

TEST(FrameRangeRules, AnEmptiedDurationStaysEmptyUntilTheStartChanges)
{
    FakeRangeFields fields;
    fields.SetStartText("10");
    fields.SetDurationText("5");
    // The duration rule clears the end but doesn't refill the duration, so a user can empty the
    // field and type a new number.
    fields.SetDurationText("");
    EXPECT_EQ(fields.duration, "");
    EXPECT_EQ(fields.end, "");

    fields.SetStartText("12");
    EXPECT_EQ(fields.duration, "1");
    EXPECT_EQ(fields.end, "12");
}

TEST(FrameRangeRules, AnInvalidDurationIsKeptAsTypedThenResetByTheStart)
{
    // Declared as std::string because the braces hold plain character pointers, and the comparison
    // with the field needs a string.
    for (const std::string typed : {"0", "2.5", "007"}) {
        SCOPED_TRACE(typed);
        FakeRangeFields fields;
        fields.SetStartText("10");
        fields.SetDurationText(typed);
        EXPECT_EQ(fields.duration, typed);
        EXPECT_EQ(fields.end, "");
        fields.SetStartText("11");
        EXPECT_EQ(fields.duration, "1");
        EXPECT_EQ(fields.end, "11");
    }
}

TEST(FrameRangeRules, AnInvalidStartStillResetsAnInvalidDuration)
{
    FakeRangeFields fields;
    // The duration is repaired even though the start itself is unusable; only the end stays empty.
    fields.SetStartText("0");
    EXPECT_EQ(fields.duration, "1");
    EXPECT_EQ(fields.end, "");
}

TEST(FrameRangeRules, EmptyingTheStartClearsTheEndAndKeepsAValidDuration)
{
    FakeRangeFields fields;
    fields.SetStartText("10");
    fields.SetDurationText("5");
    fields.SetStartText("");
    EXPECT_EQ(fields.duration, "5");
    EXPECT_EQ(fields.end, "");
}

TEST(FrameRangeRules, AnInvalidStartGivesAnEmptyEnd)
{
    for (const std::string start : {"0", "-3", "007", "1.0", "+5", "1e3", " 5", "5 "}) {
        SCOPED_TRACE(start);
        FakeRangeFields fields;
        // A valid range comes first, with the end at 7 + 4 - 1 = 10, so the empty end below has to
        // come from the rule and not from the fields' initial state.
        fields.SetStartText("7");
        fields.SetDurationText("4");
        fields.SetStartText(start);
        EXPECT_EQ(fields.duration, "4");
        EXPECT_EQ(fields.end, "");
    }
}

TEST(FrameRangeRules, ClosingAMovieLeavesAllThreeEmpty)
{
    // The close empties start, then duration; the start rule sets the duration
    // to "1" on the way when it was invalid.
    FakeRangeFields fields;
    fields.SetStartText("10");
    fields.SetDurationText("x");
    fields.SetStartText("");
    EXPECT_EQ(fields.duration, "1");
    // The duration has to be emptied last. Done before the start, it would be filled with "1"
    // again by the start rule.
    fields.SetDurationText("");
    EXPECT_EQ(fields.start, "");
    EXPECT_EQ(fields.duration, "");
    EXPECT_EQ(fields.end, "");
}

}  // namespace
}  // namespace plix
