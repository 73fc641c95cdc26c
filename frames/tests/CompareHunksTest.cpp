// The window's hunks where the alignment makes them uneven: a changed hunk
// longer on one side than the other, frames missing past the end, an empty
// open movie; what a row shows, where the lines go and what a highlight takes.
#include "frames/CompareHunks.h"

#include <gtest/gtest.h>

#include <vector>

namespace plix {
namespace {

AlignHunk Hunk(std::int32_t aFirst, std::uint32_t aCount, std::int32_t bFirst, std::uint32_t bCount)
{
    AlignHunk hunk;
    hunk.aFirst = aFirst;
    hunk.aCount = aCount;
    hunk.bFirst = bFirst;
    hunk.bCount = bCount;
    return hunk;
}

CompareHunks Kept(std::int32_t frames, const std::vector<AlignHunk>& hunks)
{
    CompareHunks kept;
    kept.Clear(frames);
    for (const AlignHunk& hunk : hunks) kept.Add(hunk);
    kept.Done({});
    return kept;
}

// Frames 11..13 here against two of the other: two changed, one inserted;
// frames 31..32 against three: both changed, one missing after them; and
// two frames of the other missing after the last of 50.
const std::vector<AlignHunk> kUneven = {Hunk(11, 3, 11, 2), Hunk(31, 2, 30, 3), Hunk(51, 0, 51, 2)};

TEST(CompareHunksTest, AnUnevenChangedHunkMarksTheOverlapChangedAndTheRestInsertedOrMissing)
{
    const CompareHunks hunks = Kept(50, kUneven);
    const struct {
        std::int64_t frame;
        RowMark mark;
        std::uint64_t missingBefore;
    } rows[] = {
        {10, RowMark::Same, 0},     {11, RowMark::Changed, 0}, {12, RowMark::Changed, 0},
        {13, RowMark::Inserted, 0}, {14, RowMark::Same, 0},    {31, RowMark::Changed, 0},
        {32, RowMark::Changed, 0},  {33, RowMark::Same, 1},    {50, RowMark::Same, 0},
        {51, RowMark::Same, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.frame);
        EXPECT_EQ(hunks.MarkOf(row.frame), row.mark);
        EXPECT_EQ(hunks.MissingBefore(row.frame), row.missingBefore);
    }
}

TEST(CompareHunksTest, FramesMissingPastTheEndShowOnTheLastFrame)
{
    const CompareHunks hunks = Kept(50, kUneven);
    const std::optional<ComparePlace> last = hunks.PlaceBefore(51);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->first, 50);
    EXPECT_EQ(last->last, 50);
    EXPECT_FALSE(last->rows);
    EXPECT_TRUE(last->atEnd);
    EXPECT_EQ(last->missing, 2u);
    EXPECT_FALSE(hunks.PlaceAfter(50));
    // The last frame highlighted takes them; the one before does not.
    EXPECT_EQ(hunks.Touched(50, 50).size(), 1u);
    EXPECT_TRUE(hunks.Touched(49, 49).empty());
    EXPECT_TRUE(hunks.AnyIn(50, 50));
    EXPECT_FALSE(hunks.AnyIn(33, 49));
}

TEST(CompareHunksTest, AnEmptyOpenMovieHasNoRowToMark)
{
    const CompareHunks hunks = Kept(0, {Hunk(1, 0, 1, 5)});
    EXPECT_EQ(hunks.Places(), 1u);
    EXPECT_EQ(hunks.MarkOf(1), RowMark::Same);
    EXPECT_EQ(hunks.MissingBefore(1), 5u);
}

}  // namespace
}  // namespace plix
