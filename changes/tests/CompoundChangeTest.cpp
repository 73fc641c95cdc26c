// A compound step's metrics are what views follow it by: every frame they
// call unchanged must be, on a movie where each record holds its number.
#include "changes/CompoundChange.h"
#include "changes/FrameShifts.h"
#include "changes/MaskedWrite.h"
#include "record/MovieFile.h"
#include "tests/support/ReferenceShifts.h"

#include <gtest/gtest.h>

#include <vector>

namespace plix {
namespace {

using testing::RecordModel;
using testing::Shift;

constexpr std::int64_t kFrames = 40;

// `parts` and `shifts` must tell the same edits in the same order. Each part's frame numbers count
// in the movie as the parts before it left it.
struct CompoundCase {
    const char* name;
    std::vector<MovieChange> parts;
    std::vector<Shift> shifts;  // the same, for the reference
    ChangeMetrics tight;        // the least stretch that covers them
};

// The fields not set here keep their defaults, and the comparison with the real metrics relies on
// that.
ChangeMetrics Stretch(std::int32_t first, std::int32_t removed, std::int32_t inserted)
{
    ChangeMetrics metrics;
    metrics.firstFrame = first;
    metrics.framesRemoved = removed;
    metrics.framesInserted = inserted;
    return metrics;
}

MovieChange Insert(std::int32_t at, std::int32_t count)
{
    return MovieChange(std::make_shared<InsertFrames>(at, count));
}

MovieChange Delete(std::int32_t first, std::int32_t count)
{
    return MovieChange(std::make_shared<DeleteFrames>(first, count));
}

TEST(CompoundChange, ItsMetricsCallNoFrameUnchangedThatAPartChanged)
{
    // The stretches are in frames of the starting movie. In the first case the insertion moves old
    // frames 17..20 to 20..23, where the deletion takes them, so the stretch is old 5..20: 16
    // frames replaced by 15. In the last case the deletion takes the 4 blanks and 6 old frames,
    // 6..11, which leaves nothing inserted.
    const CompoundCase cases[] = {
        {"an insertion, then a deletion after it",
         {Insert(5, 3), Delete(20, 4)},
         {Shift::InsertBlank(5, 3), Shift::Delete(20, 4)},
         Stretch(5, 16, 15)},
        {"a deletion, then an insertion before it",
         {Delete(20, 4), Insert(5, 3)},
         {Shift::Delete(20, 4), Shift::InsertBlank(5, 3)},
         Stretch(5, 19, 18)},
        {"a deletion, then an insertion where it was",
         {Delete(10, 5), Insert(10, 2)},
         {Shift::Delete(10, 5), Shift::InsertBlank(10, 2)},
         Stretch(10, 5, 2)},
        {"two insertions",
         {Insert(30, 1), Insert(2, 6)},
         {Shift::InsertBlank(30, 1), Shift::InsertBlank(2, 6)},
         Stretch(2, 28, 35)},
        {"a deletion that takes inserted frames",
         {Insert(8, 4), Delete(6, 10)},
         {Shift::InsertBlank(8, 4), Shift::Delete(6, 10)},
         Stretch(6, 6, 0)},
    };
    const RecordModel start = RecordModel::Of(testing::MovieOfNumberedFrames(kFrames));
    for (const CompoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordModel after = start;
        // Each shift works on the result of the one before, as the parts of the compound do.
        for (const Shift& shift : c.shifts) after = testing::ReferenceShift(after, shift).movie;
        const ChangeMetrics metrics = CompoundChange::Make(c.parts).value()->Metrics();
        ASSERT_TRUE(metrics.Shifts());
        EXPECT_EQ(metrics, c.tight);
        // How far the frames after the stretch move: -1 in the first case, so old frame 21 is then
        // found at 20.
        const std::int64_t delta = std::int64_t{metrics.framesInserted} - metrics.framesRemoved;
        EXPECT_EQ(after.FrameCount(), kFrames + delta);
        for (std::int64_t frame = 1; frame <= kFrames; ++frame) {
            const bool before = frame < metrics.firstFrame;
            const bool past = frame >= std::int64_t{metrics.firstFrame} + metrics.framesRemoved;
            // Frames inside the stretch are skipped, since the metrics promise nothing about them.
            if (!before && !past) continue;
            const std::int64_t now = before ? frame : frame + delta;
            // These two stop the test before a wrong position is used as an index below.
            ASSERT_GE(now, 1);
            ASSERT_LE(now, after.FrameCount());
            EXPECT_EQ(after.records[static_cast<std::size_t>(now - 1)],
                      start.records[static_cast<std::size_t>(frame - 1)])
                << "frame " << frame << " called unchanged, at " << now;
        }
        // The merged stretch does not replace the parts' own metrics: there is still one entry for
        // each part.
        EXPECT_EQ(CompoundChange::Make(c.parts).value()->PartMetrics().size(), c.parts.size());
    }
}

TEST(CompoundChange, WritesInPlaceAreOneStretchFromTheFirstToTheLastFrameWritten)
{
    // The later frames come first in the list, so the stretch has to take the lowest and highest
    // frame and not the order of the parts. It also spans frames 5..29, which neither part writes.
    const MovieChange both =
        CompoundChange::Make(std::vector<MovieChange>{
                                 MaskedWrite::Make(RecordEdit{30, 32, 1, {0, 0, 0}, {1, 1, 1}}),
                                 MaskedWrite::Make(RecordEdit{4, 4, 1, {0, 0, 0}, {2, 2, 2}}),
                             })
            .value();
    const ChangeMetrics metrics = both->Metrics();
    EXPECT_FALSE(metrics.Shifts());
    EXPECT_EQ(metrics.firstFrame, 4);
    EXPECT_EQ(metrics.lastFrame, 32);
}

TEST(CompoundChange, OnePartIsItselfAndCompoundsInsideAreFlattened)
{
    const MovieChange insert = Insert(3, 1);
    // A single part comes back unwrapped, equal to the change passed in, while an empty list gives
    // no change at all.
    EXPECT_EQ(*CompoundChange::Make(std::vector<MovieChange>{insert}), insert);
    EXPECT_EQ(CompoundChange::Make(std::vector<MovieChange>{}), std::nullopt);
    const MovieChange pair = CompoundChange::Make(std::vector<MovieChange>{insert, Delete(9, 1)}).value();
    // The pair counts as its two parts, so adding one makes three and not two.
    const MovieChange three = CompoundChange::Make(std::vector<MovieChange>{pair, Insert(1, 1)}).value();
    ASSERT_EQ(three->Id(), CompoundChange::kId);
    EXPECT_EQ(three->PartMetrics().size(), 3u);
    // Read back, the same three parts.
    EXPECT_EQ(CompoundChange::Decode(three->Params()), three);
    // With its last byte dropped the list of parts is incomplete, and decoding must refuse it as a
    // whole instead of returning the parts it could still read.
    std::vector<std::uint8_t> nested = pair->Params();
    EXPECT_EQ(CompoundChange::Decode(std::span(nested).first(nested.size() - 1)), std::nullopt)
        << "cut short";
}

}  // namespace
}  // namespace plix
