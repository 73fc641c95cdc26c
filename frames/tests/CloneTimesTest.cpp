/*
 * Checks the limit on how many copies may be inserted, the reading of the typed number against it,
 * and the caption that states it.
 */
#include "frames/CloneTimes.h"

#include <gtest/gtest.h>

namespace plix {
namespace {

TEST(CloneTimesTest, AsManyCopiesAsFitUnderTheFrameLimit)
{
    EXPECT_EQ(MostCloneTimes(1, 0), 2147483647);
    // The room left is divided by the frames per copy and rounded down: (2147483647 - 20) / 2
    // gives 1073741813. With 7 frames of room, two copies of 3 fit and none of 8.
    EXPECT_EQ(MostCloneTimes(2, 20), 1073741813);
    EXPECT_EQ(MostCloneTimes(3, 2147483640), 2);
    EXPECT_EQ(MostCloneTimes(8, 2147483640), 0);
    EXPECT_EQ(MostCloneTimes(1, 2147483647), 0);
}

TEST(CloneTimesTest, TakesOnlyWholeNumbersFromOneToTheMost)
{
    EXPECT_EQ(CheckCloneTimes(" 3 ", 5), 3);
    EXPECT_EQ(CheckCloneTimes("5", 5), 5);
    for (const char* refused : {"6", "0", "", "-1", "x", "2.5"})
        EXPECT_EQ(CheckCloneTimes(refused, 5), std::nullopt) << refused;
}

TEST(CloneTimesTest, TheCaptionSaysWhatIsCopiedAndHowManyMayBeAsked)
{
    EXPECT_EQ(CloneTimesCaption({10, 20}, 195225786),
              "&Copies of frames 10 to 20 to insert after them (1 to 195225786):");
    EXPECT_EQ(CloneTimesCaption({4, 4}, 7), "&Copies of frame 4 to insert after it (1 to 7):");
}

}  // namespace
}  // namespace plix
