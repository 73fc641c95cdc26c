/*
 * Checks two ways of finding a span of frames: the stretch between the markers around a frame, and
 * the rows that a change has written. Spans include both ends, and a change that leaves no rows to
 * show gives no span instead of an empty one.
 */
#include "frames/SelectionSpans.h"

#include "changes/HistoryStep.h"
#include "changes/MaskedWrite.h"

#include <gtest/gtest.h>

namespace plix {
namespace {

// `fault` also becomes the test's name, so it must be unique and made of letters, digits and
// underscores.
struct BetweenCase {
    const char* fault;
    std::int32_t frame;
    FrameSpan frames;
};

class BetweenMarkersTest : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(BetweenMarkersTest, RunsFromTheMarkerAtOrBeforeToTheFrameBeforeTheNext)
{
    MarkerSet markers;
    // Frames 20 and 21 are neighbours, so the span from 20 ends where it starts.
    for (std::int32_t frame : {10, 20, 21}) markers.Set(frame, "note");
    const BetweenCase& c = GetParam();
    EXPECT_EQ(BetweenMarkers(markers, c.frame, 40), c.frames);
}

INSTANTIATE_TEST_SUITE_P(Cases, BetweenMarkersTest,
                         ::testing::Values(BetweenCase{"before_the_first_marker_from_the_start", 3, {1, 9}},
                                           BetweenCase{"on_a_marker_from_it", 10, {10, 19}},
                                           BetweenCase{"between_two_markers", 15, {10, 19}},
                                           BetweenCase{"the_frame_before_a_marker", 19, {10, 19}},
                                           BetweenCase{"markers_side_by_side", 20, {20, 20}},
                                           BetweenCase{"after_the_last_to_the_end", 30, {21, 40}}),
                         [](const auto& info) { return std::string(info.param.fault); });

TEST(BetweenMarkersTest, WithoutMarkersTheWholeMovie)
{
    EXPECT_EQ(BetweenMarkers(MarkerSet{}, 7, 40), (FrameSpan{1, 40}));
}

TEST(RowsWrittenTest, TheFramesChangedInPlaceOrPutInAndNoneForTheFormat)
{
    const HistoryStep step{"a step", MaskedWrite::Make(RecordEdit{})};
    // The metrics read as first frame, last frame, frames taken out, frames put in, and whether
    // the format changed. A last frame below the first means nothing was changed in place: {5, 4,
    // 0, 3} puts in 3 frames from 5 on, giving 5 to 7.
    const auto rows = [&](ChangeMetrics metrics, bool finished = true) {
        return RowsWritten(ChangeNotice{ChangeCause::Made, metrics, step, finished});
    };
    EXPECT_EQ(rows({5, 9, 0, 0, false}), (FrameSpan{5, 9}));
    // An undo of a deletion puts the frames back.
    EXPECT_EQ(rows({5, 4, 0, 3, false}), (FrameSpan{5, 7}));
    EXPECT_EQ(rows({5, 4, 3, 0, false}), std::nullopt);
    EXPECT_EQ(rows({0, -1, 0, 0, true}), std::nullopt);
    EXPECT_EQ(rows({5, 9, 0, 0, false}, false), std::nullopt);
}

}  // namespace
}  // namespace plix
