// The markers file's text form: what reads as markers (and in which order
// it is written back) and what is refused, naming the line.
#include "markers/MarkerLines.h"
#include "record/tests/ShiftMetrics.h"

#include <gtest/gtest.h>

#include <string>

namespace plix {
namespace {

// One text for Parse. `fault` names the mistake the case would catch, not the right behaviour, and
// is also the test's name, so it must be unique and made of letters, digits or underscores. A case
// fills either `written` or `problem`.
struct LinesCase {
    const char* fault;
    std::string text;
    std::string written;  // the markers read, as Format writes them back
    std::string problem;
};

class MarkerLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(MarkerLinesTest, ReadsMarkersOrNamesTheLineThatIsNot)
{
    const LinesCase& c = GetParam();
    const MarkerLines::Parsed parsed = MarkerLines::Parse(c.text);
    EXPECT_EQ(parsed.problem, c.problem);
    // A refused text must leave no markers at all, even when good lines came before the bad one;
    // Format then gives an empty string.
    EXPECT_EQ(MarkerLines::Format(parsed.markers), c.problem.empty() ? c.written : "");
}

// The accepted texts come first, then the refused ones. Lines given as 40, 2, 17 come back as 2,
// 17, 40, and a line without a tab gains one when written. "005" repeats frame 5 because numbers
// are compared, not digits. In "1\ta\n\nx\n" the bad line is number 3, since the blank one counts.
// The last four are bytes that IsUtf8 must turn away before any line is looked at.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerLinesTest,
    ::testing::Values(
        LinesCase{"GoodLinesLost", "5\tstart\n7321\tboss fight\n", "5\tstart\n7321\tboss fight\n", ""},
        LinesCase{"NoFileEndNewlineLosesLastLine", "5\tstart\n9\tend", "5\tstart\n9\tend\n", ""},
        LinesCase{"EmptyNoteRefused", "12\t\n", "12\t\n", ""},
        LinesCase{"LineWithoutTabRefused", "12\n", "12\t\n", ""},
        LinesCase{"TabsInNoteCutAtTheSecond", "3\tleft\tright\t\n", "3\tleft\tright\t\n", ""},
        LinesCase{"UnsortedKeptInFileOrder", "40\tc\n2\ta\n17\tb\n", "2\ta\n17\tb\n40\tc\n", ""},
        LinesCase{"WindowsLineEndKeptInNote", "8\tnote\r\n9\tx\r\n", "8\tnote\n9\tx\n", ""},
        LinesCase{"BlankLinesRefused", "\n1\ta\n\n\n2\tb\n", "1\ta\n2\tb\n", ""},
        LinesCase{"Utf8NoteRefused", "4\tZwischenstand \xC3\xBC \xE2\x82\xAC \xF0\x9F\x8E\xAE\n",
                  "4\tZwischenstand \xC3\xBC \xE2\x82\xAC \xF0\x9F\x8E\xAE\n", ""},
        LinesCase{"LargestFrameRefused", "2147483647\tlast\n", "2147483647\tlast\n", ""},
        LinesCase{"DuplicateTakesOne", "5\ta\n6\tb\n5\tc\n", "", "line 3 marks frame 5 again"},
        LinesCase{"DuplicateWithLeadingZeroTakesOne", "5\ta\n005\tb\n", "", "line 2 marks frame 5 again"},
        LinesCase{"WordForFrameAccepted", "1\ta\nabc\tb\n", "", "line 2 does not start with a frame number"},
        LinesCase{"FrameZeroAccepted", "0\tnone\n", "", "line 1 does not start with a frame number"},
        LinesCase{"NegativeFrameAccepted", "-4\tx\n", "", "line 1 does not start with a frame number"},
        LinesCase{"PlusSignAccepted", "+4\tx\n", "", "line 1 does not start with a frame number"},
        LinesCase{"SpaceBeforeTabAccepted", "4 \tx\n", "", "line 1 does not start with a frame number"},
        LinesCase{"NoteWithoutFrameAccepted", "\tx\n", "", "line 1 does not start with a frame number"},
        LinesCase{"FramePastLimitWraps", "2147483648\tx\n", "", "line 1 does not start with a frame number"},
        LinesCase{"LineNumberCountsBlankLines", "1\ta\n\nx\n", "",
                  "line 3 does not start with a frame number"},
        LinesCase{"Latin1Accepted", "4\tgr\xFC\xDF\n", "", "it is not UTF-8 text"},
        LinesCase{"OverlongFormAccepted", "4\t\xC0\xAF\n", "", "it is not UTF-8 text"},
        LinesCase{"SurrogateAccepted", "4\t\xED\xA0\x80\n", "", "it is not UTF-8 text"},
        LinesCase{"CutSequenceAccepted", "4\tend \xE2\x82", "", "it is not UTF-8 text"}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.fault); });

TEST(MarkerNoteTest, TypedTabsAndLineBreaksBecomeSpaces)
{
    // Characters are replaced one for one, so "\r\n" leaves two spaces.
    EXPECT_EQ(MarkerSet::OneLine("a\tb\r\nc\nd"), "a b  c d");
    EXPECT_EQ(MarkerSet::OneLine(""), "");
}

// One frame move, with the markers expected to stay in the set and those expected back from Shift,
// both in Format's form.
struct ShiftCase {
    const char* fault;
    ChangeMetrics metrics;
    std::string after;
    std::string removed;
};

class MarkerShiftTest : public ::testing::TestWithParam<ShiftCase> {};

// Markers at 5, 10, 11 and 20 under every kind of frame move.
TEST_P(MarkerShiftTest, MarkersFollowTheirFrames)
{
    const ShiftCase& c = GetParam();
    MarkerSet markers = MarkerLines::Parse("5\ta\n10\tb\n11\tc\n20\td\n").markers;
    // A copy from before the shift, as ShiftTouches has to foretell what Shift will do.
    const MarkerSet before = markers;
    const MarkerSet removed = markers.Shift(c.metrics);
    EXPECT_EQ(MarkerLines::Format(markers), c.after);
    EXPECT_EQ(MarkerLines::Format(removed), c.removed);
    // Ties the forecast to the outcome: it must be true exactly when Shift changed the set,
    // whether by moving or by removing.
    EXPECT_EQ(before.ShiftTouches(c.metrics), markers != before);
}

using testing::Moved;

// The Moved arguments are the first frame, the frames removed and the frames inserted. Inserting 3
// at 10 moves the marker on 10 itself to 13, while inserting at 21 touches none. Deleting 4 from 6
// covers 6 to 9, so the marker on 10 is the first to survive and lands on 6. Deleting 100 from 12
// reaches far past the last marker and takes only 20. The last case does not shift frames, so the
// markers stay where they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerShiftTest,
    ::testing::Values(
        ShiftCase{"InsertBeforeAMarkerLeavesIt", Moved(10, 0, 3), "5\ta\n13\tb\n14\tc\n23\td\n", ""},
        ShiftCase{"InsertAfterLastMovesIt", Moved(21, 0, 3), "5\ta\n10\tb\n11\tc\n20\td\n", ""},
        ShiftCase{"DeleteKeepsMarkersOnDeletedFrames", Moved(10, 2, 0), "5\ta\n18\td\n", "10\tb\n11\tc\n"},
        ShiftCase{"DeleteMovesTheFrameAfterIt", Moved(6, 4, 0), "5\ta\n6\tb\n7\tc\n16\td\n", ""},
        ShiftCase{"DeleteToTheEndKeepsLast", Moved(12, 100, 0), "5\ta\n10\tb\n11\tc\n", "20\td\n"},
        ShiftCase{"InPlaceChangeMovesMarkers", ChangeMetrics{1, 30, 0, 0, false},
                  "5\ta\n10\tb\n11\tc\n20\td\n", ""}),
    [](const ::testing::TestParamInfo<ShiftCase>& info) { return std::string(info.param.fault); });

// A marker past the movie's end (the file may name any frame) that frames
// inserted before it would push past the last frame number goes, rather
// than coming back as a number no markers file can hold.
TEST(MarkerSetTest, AMarkerPushedPastTheLastFrameNumberGoesWithTheShift)
{
    // The two far markers lie 7 apart, so that the insert of 7 below brings one exactly to the
    // limit and the other past it.
    MarkerSet markers = MarkerLines::Parse("5\ta\n2147483640\tfar\n2147483647\tlast\n").markers;
    const MarkerSet before = markers;
    const MarkerSet removed = markers.Shift(Moved(1, 0, 7));
    // 5 + 7 is 12, and 2147483640 + 7 is 2147483647, the largest number allowed and so still kept.
    EXPECT_EQ(MarkerLines::Format(markers), "12\ta\n2147483647\tfar\n");
    // The marker that goes is returned under its old number, not the one it would have been moved
    // to.
    EXPECT_EQ(MarkerLines::Format(removed), "2147483647\tlast\n");
    // Asked of the copy, whose markers all lie after frame 1.
    EXPECT_TRUE(before.ShiftTouches(Moved(1, 0, 7)));
}

// Standing on a marker, a search must go on to the neighbour rather than stay: from 5 the next is
// 10, from 10 the previous is 5. Frames without a marker, 1 and 11, find the nearest one, and past
// either end there is none.
TEST(MarkerSetTest, NextAndPreviousSkipTheFrameItself)
{
    const MarkerSet markers = MarkerLines::Parse("5\ta\n10\tb\n").markers;
    EXPECT_EQ(markers.Next(5), 10);
    EXPECT_EQ(markers.Next(1), 5);
    EXPECT_EQ(markers.Next(10), std::nullopt);
    EXPECT_EQ(markers.Previous(10), 5);
    EXPECT_EQ(markers.Previous(11), 10);
    EXPECT_EQ(markers.Previous(5), std::nullopt);
}

}  // namespace
}  // namespace plix
