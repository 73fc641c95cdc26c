/*
 * Checks the runs and states of button cycles against results worked out frame by frame. The
 * autofire cases paint the runs in order, compare them with a modulo reference and limit how many
 * runs may be used. The drag cases expect exactly one run and compare it whole.
 */
#include "changes/ButtonCycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace plix {
namespace {

// What the runs leave frame by frame over low..high when made in order:
// held, released, or untouched (none).
std::vector<std::optional<bool>> Painted(const std::vector<CycleRun>& runs, std::int32_t low,
                                         std::int32_t high)
{
    // Slot 0 is frame `low`. A frame that no run reaches stays none and so fails against
    // Reference, which gives each frame a state.
    std::vector<std::optional<bool>> frames(static_cast<std::size_t>(high - low + 1));
    for (const CycleRun& run : runs) {
        EXPECT_GE(run.first, low);
        EXPECT_LE(run.last, high);
        EXPECT_EQ((run.last - run.first) % run.every, 0) << "a run's last frame is one it writes";
        // Later runs overwrite earlier ones, so the order of the runs matters. The 64-bit frame
        // lets the step past 2147483647 end the loop instead of overflowing.
        for (std::int64_t frame = run.first; frame <= run.last; frame += run.every)
            frames[static_cast<std::size_t>(frame - low)] = run.held;
    }
    return frames;
}

// The pattern worked out plainly: frame f of a paint from `origin` is held
// in the first `held` frames of each cycle of held + released when it starts held.
std::vector<std::optional<bool>> Reference(const AutofirePattern& pattern, std::int64_t origin,
                                           std::int32_t low, std::int32_t high)
{
    std::vector<std::optional<bool>> frames;
    const std::int64_t period = pattern.held + pattern.released;
    for (std::int64_t frame = low; frame <= high; ++frame) {
        // `%` keeps the sign of its left side, so frames before the origin need the period added.
        // With origin 40 and period 5, frame 39 gives -1, then 4: the last place of the cycle
        // before.
        const std::int64_t phase = ((frame - origin) % period + period) % period;
        // A pattern that starts released has its held frames at the end of the cycle: with 4 held
        // and 3 released, phases 0 to 2 are released and 3 to 6 held.
        frames.push_back(pattern.startHeld ? phase < pattern.held : phase >= pattern.released);
    }
    return frames;
}

struct PatternCase {
    // Becomes the test's name, so it may hold only letters, digits and underscores.
    const char* fault;
    AutofirePattern pattern;
    std::int64_t origin;
    std::int32_t low, high;
    // An upper limit; fewer runs pass as well.
    std::size_t mostRuns;
};

class AutofireRunsTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(AutofireRunsTest, PaintTheReferencePatternInFewRuns)
{
    const PatternCase& c = GetParam();
    const std::vector<CycleRun> runs = CycleRuns(c.pattern.Cycle(), c.origin, c.low, c.high);
    EXPECT_EQ(Painted(runs, c.low, c.high), Reference(c.pattern, c.origin, c.low, c.high));
    EXPECT_LE(runs.size(), c.mostRuns);
    // StateAt must agree with the runs at each frame. A reference over a single frame has one
    // element, hence the [0].
    for (std::int64_t frame = c.low; frame <= c.high; ++frame)
        EXPECT_EQ(c.pattern.Cycle().StateAt(c.origin, frame),
                  Reference(c.pattern, c.origin, static_cast<std::int32_t>(frame),
                            static_cast<std::int32_t>(frame))[0])
            << "frame " << frame;
}

// Over a long range the limit is one run for the longer part plus one for each frame of the
// shorter: 5 held and 2 released allow 3 runs, 999 and 999 allow 1000. Short ranges get less, as
// 5..15 of the 10 and 10 pattern crosses one change and needs 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutofireRunsTest,
    ::testing::Values(PatternCase{"every_other_frame_held_first", {1, 1, true}, 10, 10, 40, 2},
                      PatternCase{"every_other_frame_released_first", {1, 1, false}, 10, 10, 40, 2},
                      PatternCase{"more_held_than_released", {5, 2, true}, 3, 3, 60, 3},
                      PatternCase{"more_released_than_held", {2, 5, true}, 3, 3, 60, 3},
                      PatternCase{"released_first_with_more_held", {4, 3, false}, 1, 1, 50, 4},
                      PatternCase{"equal_halves_of_a_long_period", {30, 30, true}, 100, 100, 1000, 31},
                      PatternCase{"a_range_shorter_than_the_lead", {999, 999, true}, 7, 7, 20, 1},
                      PatternCase{"a_range_inside_the_released_part", {3, 999, true}, 1, 10, 30, 1},
                      PatternCase{"a_range_over_one_change", {10, 10, false}, 1, 5, 15, 2},
                      PatternCase{"painted_upwards_from_the_origin", {2, 3, true}, 40, 20, 40, 3},
                      PatternCase{"one_frame", {3, 4, false}, 9, 9, 9, 1},
                      PatternCase{"the_longest_pattern_fits_a_step", {999, 999, true}, 1, 1, 2000000, 1000},
                      PatternCase{"at_the_frame_limit", {2, 1, true}, 2147483640, 2147483640, 2147483647, 2}),
    [](const auto& info) { return std::string(info.param.fault); });

TEST(DragCycleTest, ADragSetsEveryFrameAndACtrlDragEveryOtherLeavingTheRest)
{
    const ButtonCycle plain = DragCycle(false, false);
    const ButtonCycle everyOther = DragCycle(true, true);
    for (std::int64_t frame = 5; frame <= 9; ++frame) {
        EXPECT_EQ(plain.StateAt(7, frame), false);
        // Counted from the press at 7, frames 5, 7 and 9 are held. Frames 6 and 8 must be none,
        // not released, so that a drag leaves them as they were.
        EXPECT_EQ(everyOther.StateAt(7, frame), frame % 2 == 1 ? std::optional<bool>(true) : std::nullopt);
    }
}

struct DragCase {
    const char* fault;
    std::int32_t from, to;
    bool everyOther;
    CycleRun run;
};

class DragCycleRunsTest : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragCycleRunsTest, ADragIsOneRunOverItsFramesCountedFromThePress)
{
    const DragCase& c = GetParam();
    // The press stays the origin even when the drag goes up, while the range is put in rising
    // order. Pressing at 15 and dragging to 10 sets 15, 13 and 11, so the run starts at 11.
    const std::vector<CycleRun> runs =
        CycleRuns(DragCycle(true, c.everyOther), c.from, std::min(c.from, c.to), std::max(c.from, c.to));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], c.run);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DragCycleRunsTest,
    ::testing::Values(
        DragCase{"one_click", 7, 7, false, {7, 7, 1, true}},
        DragCase{"down", 10, 14, false, {10, 14, 1, true}},
        DragCase{"up_keeps_both_ends", 14, 10, false, {10, 14, 1, true}},
        DragCase{"every_other_counts_from_the_press", 10, 15, true, {10, 14, 2, true}},
        DragCase{"every_other_up_keeps_the_pressed_frame", 15, 10, true, {11, 15, 2, true}},
        DragCase{"every_other_single_frame", 3, 3, true, {3, 3, 2, true}},
        DragCase{
            "last_frame_of_a_full_movie", 2147483640, 2147483647, true, {2147483640, 2147483646, 2, true}}),
    [](const auto& info) { return std::string(info.param.fault); });

}  // namespace
}  // namespace plix
