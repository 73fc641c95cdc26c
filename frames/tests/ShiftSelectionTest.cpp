/*
 * Three tables pin down how a selected range meets a movie's length. SelectedFrames gives the part
 * of the range inside the movie, FramesPastTheEnd gives the part beyond it, and
 * SelectionAfterShift gives the selection that follows an insertion or a removal. Spans count from
 * 1 and include both ends, and nullopt stands for no frames.
 */
#include "frames/ShiftSelection.h"

#include <gtest/gtest.h>

#include <limits>

namespace plix {
namespace {

// Used at the top of the range, where adding one to a frame number would overflow.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(SelectedFrames, AreTheRangesFramesThatTheMovieHolds)
{
    struct Case {
        const char* fault;
        std::optional<FrameSpan> range;
        std::int32_t frameCount;
        std::optional<FrameSpan> frames;
    };
    // Only the end is clipped: 8 to 20 in a movie of 10 becomes 8 to 10. A start past the last
    // frame leaves nothing, so 11 to 12 gives nullopt.
    const Case cases[] = {
        {"inside", FrameSpan{3, 4}, 10, FrameSpan{3, 4}},
        {"the_whole_movie", FrameSpan{1, 10}, 10, FrameSpan{1, 10}},
        {"running_past_the_end", FrameSpan{8, 20}, 10, FrameSpan{8, 10}},
        {"wholly_past_the_end", FrameSpan{11, 12}, 10, std::nullopt},
        {"no_range", std::nullopt, 10, std::nullopt},
        {"ending_before_it_starts", FrameSpan{5, 4}, 10, std::nullopt},
        {"a_movie_of_no_frames", FrameSpan{1, 1}, 0, std::nullopt},
        {"the_longest_movie", FrameSpan{kMax, kMax}, kMax, FrameSpan{kMax, kMax}},
    };
    for (const Case& c : cases) EXPECT_EQ(SelectedFrames(c.range, c.frameCount), c.frames) << c.fault;
}

TEST(FramesPastTheEnd, AreWhatACommandOnTheSelectedFramesLeavesOut)
{
    struct Case {
        const char* fault;
        std::optional<FrameSpan> range;
        std::int32_t frameCount;
        std::optional<FrameSpan> past;
    };
    // The part past the end starts one after the last frame, so 8 to 20 in a movie of 10 leaves 11
    // to 20. A range wholly outside gives nullopt, because no selected frames remain for a command
    // to act on.
    const Case cases[] = {
        {"running_past_the_end", FrameSpan{8, 20}, 10, FrameSpan{11, 20}},
        {"one_frame_past", FrameSpan{10, 11}, 10, FrameSpan{11, 11}},
        {"ending_at_the_last_frame", FrameSpan{8, 10}, 10, std::nullopt},
        {"wholly_past_the_end_leaves_no_command", FrameSpan{11, 12}, 10, std::nullopt},
        {"no_range", std::nullopt, 10, std::nullopt},
        {"the_longest_movie", FrameSpan{kMax - 1, kMax}, kMax - 1, FrameSpan{kMax, kMax}},
    };
    for (const Case& c : cases) EXPECT_EQ(FramesPastTheEnd(c.range, c.frameCount), c.past) << c.fault;
}

TEST(SelectionAfterShift, CoversWhatWasMadeOrTheFrameAfterWhatWent)
{
    // Fills in only the insertion side, so framesRemoved keeps its default.
    const auto inserted = [](std::int32_t first, std::int32_t count) {
        ChangeMetrics made;
        made.firstFrame = first;
        made.framesInserted = count;
        return made;
    };
    const auto removed = [](std::int32_t first, std::int32_t count) {
        ChangeMetrics made;
        made.firstFrame = first;
        made.framesRemoved = count;
        return made;
    };
    struct Case {
        const char* fault;
        ChangeMetrics made;
        std::int32_t frameCount;  // after the change
        std::optional<FrameSpan> selected;
    };
    // Two frames inserted at 3 select 3 to 4, which is first + count - 1. With kMax frames
    // inserted at 1, adding first and count before taking 1 away would overflow. After a removal,
    // the frame that moved into firstFrame is selected, or the last one when none did: removing 9
    // and 10 leaves 8 frames, so 8 is selected.
    const Case cases[] = {
        {"inserted_frames", inserted(3, 2), 12, FrameSpan{3, 4}},
        {"clones_after_their_frames", inserted(5, 2), 12, FrameSpan{5, 6}},
        {"inserted_up_to_the_frame_limit", inserted(1, kMax), kMax, FrameSpan{1, kMax}},
        {"deleted_in_the_middle", removed(3, 2), 8, FrameSpan{3, 3}},
        {"deleted_the_end", removed(9, 2), 8, FrameSpan{8, 8}},
        {"truncated_to_its_length", removed(11, 0), 10, FrameSpan{10, 10}},
        {"deleted_every_frame", removed(1, 10), 0, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SelectionAfterShift(c.made, c.frameCount), c.selected) << c.fault;
}

}  // namespace
}  // namespace plix
