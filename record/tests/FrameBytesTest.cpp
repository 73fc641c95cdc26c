/*
 * Checks how a pattern of held buttons becomes the three input bytes of a frame. The bytes are
 * active low: a held button is a 0 bit, so an empty pattern gives 0xFF throughout.
 */
#include "record/FrameBytes.h"

#include <gtest/gtest.h>

namespace plix {
namespace {

TEST(BuildFrameBytes, NoHeldButtonIsAllOnes)
{
    EXPECT_EQ(BuildFrameBytes(PatternCells{}), (FrameBytes{0xFF, 0xFF, 0xFF}));
}

TEST(BuildFrameBytes, AFullRowIsZeroAndLeavesTheOtherRows)
{
    PatternCells cells{};
    cells[1].fill(true);
    EXPECT_EQ(BuildFrameBytes(cells), (FrameBytes{0xFF, 0x00, 0xFF}));
}

TEST(BuildFrameBytes, EachCellClearsItsOwnBitOfItsOwnByte)
{
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 8; ++column) {
            SCOPED_TRACE(::testing::Message() << "row " << row + 1 << " column " << column + 1);
            PatternCells cells{};
            cells[row][column] = true;
            FrameBytes expected{0xFF, 0xFF, 0xFF};
            // With the other bits all 1, subtracting the bit's value clears just that bit: column
            // 3 gives 0xFF - 8 = 0xF7.
            expected[row] = static_cast<std::uint8_t>(0xFF - (1 << column));
            EXPECT_EQ(BuildFrameBytes(cells), expected);
        }
    }
}

TEST(BuildFrameBytes, HeldButtonsCombine)
{
    PatternCells cells{};
    cells[0][0] = cells[0][7] = true;                // 255 - 1 - 128
    cells[2][2] = cells[2][3] = cells[2][4] = true;  // 255 - 4 - 8 - 16
    // The untouched middle row must stay 0xFF between two changed ones.
    EXPECT_EQ(BuildFrameBytes(cells), (FrameBytes{126, 0xFF, 227}));
}

}  // namespace
}  // namespace plix
