// Finding markers by their notes: the letters' case, the frames of the movie
// only, and going on from the other end as a search of the input does.
#include "lookup/MarkerFind.h"
#include "markers/MarkerLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plix {
namespace {

// In a movie of 20 frames; the marker at 25 lies past its end.
const MarkerSet kMarkers = MarkerLines::Parse("3\tBoss one\n8\tsave\n12\tboss two\n25\tboss past\n").markers;
// Passed to Next as the movie's length. Each takes no length, only the range it is given.
constexpr std::int32_t kFrames = 20;

// One search with the answer it must give. The name of a case says what would be wrong if it
// failed, so it reads as the opposite of the row: "CaseOfLettersMatters" expects "BOSS" to find
// the note "Boss one" at frame 3.
struct NextCase {
    const char* fault;
    std::string text;
    // The search starts beside this frame, not on it. The frame itself can come up only after
    // going round, as "save" from 8 gives 8 with `wrapped` set.
    std::int32_t from;
    FindDirection direction;
    FindOutcome::Kind kind;
    std::int32_t frame;
    bool wrapped;
};

class MarkerFindTest : public ::testing::TestWithParam<NextCase> {};

TEST_P(MarkerFindTest, FindsTheNextMatchGoingOnFromTheOtherEnd)
{
    const NextCase& c = GetParam();
    const FindOutcome found = MarkerFind::Next(kMarkers, c.text, kFrames, c.from, c.direction);
    EXPECT_EQ(found.kind, c.kind);
    // A NotFound row ends here, so the 0 and false it carries are fillers that nothing compares.
    if (c.kind != FindOutcome::Kind::Found) return;
    EXPECT_EQ(found.frame, c.frame);
    EXPECT_EQ(found.wrapped, c.wrapped);
}

constexpr auto kForward = FindDirection::Forward;
constexpr auto kBackward = FindDirection::Backward;
constexpr auto kFound = FindOutcome::Kind::Found;

// From 12 forward, "boss" passes over the marker at 25, which is beyond frame 20, and comes round
// to 3 with `wrapped` set. Starting at kFrames + 1 going backward covers the whole movie without
// wrapping. GoogleTest builds the test names from `fault`, so each must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerFindTest,
    ::testing::Values(
        NextCase{"CaseOfLettersMatters", "BOSS", 0, kForward, kFound, 3, false},
        NextCase{"FromFrameItselfFoundAgain", "boss", 3, kForward, kFound, 12, false},
        NextCase{"MarkerPastTheEndFound", "boss", 12, kForward, kFound, 3, true},
        NextCase{"BackwardGoesForward", "boss", 12, kBackward, kFound, 3, false},
        NextCase{"BackwardNoWrapAtTheStart", "boss", 3, kBackward, kFound, 12, true},
        NextCase{"OnlyMatchNotFoundAgainFromItself", "save", 8, kForward, kFound, 8, true},
        NextCase{"WholeMovieFromAfterTheEndMissed", "save", kFrames + 1, kBackward, kFound, 8, false},
        NextCase{"AbsentTextFound", "warp", 0, kForward, FindOutcome::Kind::NotFound, 0, false},
        NextCase{"MarkerPastTheEndFoundAlone", "past", 0, kForward, FindOutcome::Kind::NotFound, 0, false}),
    [](const ::testing::TestParamInfo<NextCase>& info) { return std::string(info.param.fault); });

struct NoteCase {
    const char* fault;
    std::string note;
    std::string text;
    bool contains;
};

class NoteContainsTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(NoteContainsTest, MatchesTheTextAnywhereInTheNote)
{
    const NoteCase& c = GetParam();
    EXPECT_EQ(MarkerFind::NoteContains(c.note, c.text), c.contains);
}

// An empty text is contained in every note, even an empty one. Case is ignored for the ASCII
// letters, while the last row expects two differing byte pairs outside ASCII not to match.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteContainsTest,
    ::testing::Values(NoteCase{"EmptyTextMissesAnEmptyNote", "", "", true},
                      NoteCase{"EmptyTextMissesANote", "boss", "", true},
                      NoteCase{"TextFoundInAnEmptyNote", "", "b", false},
                      NoteCase{"CaseOfLettersAcrossABlankMatters", "Boss Door", "boss d", true},
                      NoteCase{"TextAtTheEndMissed", "the boss", "boss", true},
                      NoteCase{"TextLongerThanTheNoteFound", "bos", "boss", false},
                      NoteCase{"LettersPastZFolded", "\xC3\x9C", "\xC3\xBC", false}),
    [](const ::testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.fault); });

TEST(MarkerFindEachTest, GivesTheMatchesOfTheRangeInOrderUntilToldToStop)
{
    std::vector<std::int32_t> found;
    // The range alone bounds Each: 4 leaves out the marker at 3, and 30 lets in the one at 25,
    // which Next would skip in a movie of 20 frames.
    EXPECT_EQ(
        MarkerFind::Each(kMarkers, "boss", 4, 30, [&](std::int32_t f) { return found.push_back(f), true; }),
        2);
    EXPECT_EQ(found, (std::vector<std::int32_t>{12, 25}));
    found.clear();
    // The match at which the callback returns false still counts, so the result is 1 and not 0.
    EXPECT_EQ(
        MarkerFind::Each(kMarkers, "", 1, kFrames, [&](std::int32_t f) { return found.push_back(f), false; }),
        1);
    EXPECT_EQ(found, (std::vector<std::int32_t>{3}));
}

TEST(MarkerFindEachTest, AnEmptyTextFindsEveryMarkerAlsoThoseWithoutANote)
{
    // Frame 2 has a tab but nothing after it, and frame 9 has no tab at all. Both must still
    // become markers that an empty text finds.
    const MarkerSet markers = MarkerLines::Parse("2\t\n6\tsave\n9\n").markers;
    std::vector<std::int32_t> found;
    EXPECT_EQ(MarkerFind::Each(markers, "", 1, 10, [&](std::int32_t f) { return found.push_back(f), true; }),
              3);
    EXPECT_EQ(found, (std::vector<std::int32_t>{2, 6, 9}));
    const FindOutcome next = MarkerFind::Next(markers, "", 10, 6, FindDirection::Forward);
    EXPECT_EQ(next.kind, FindOutcome::Kind::Found);
    EXPECT_EQ(next.frame, 9);
}

}  // namespace
}  // namespace plix
