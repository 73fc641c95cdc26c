#include "frames/ButtonEdits.h"

#include "movie/RecordEdits.h"

#include <gtest/gtest.h>

#include <vector>

namespace plix {
namespace {

struct DragCase {
    const char* fault;
    std::int32_t from, to;
    bool everyOther;
    FrameRun run;
};

class DragRunTest : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragRunTest, CoversTheFramesOfTheDrag)
{
    const DragCase& c = GetParam();
    const FrameRun run = DragRun(c.from, c.to, c.everyOther);
    EXPECT_EQ(run.first, c.run.first);
    EXPECT_EQ(run.last, c.run.last);
    EXPECT_EQ(run.every, c.run.every);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DragRunTest,
    ::testing::Values(
        DragCase{"one_click", 7, 7, false, {7, 7, 1}}, DragCase{"down", 10, 14, false, {10, 14, 1}},
        DragCase{"up_keeps_both_ends", 14, 10, false, {10, 14, 1}},
        DragCase{"autofire_counts_from_the_press", 10, 15, true, {10, 14, 2}},
        DragCase{"autofire_up_keeps_the_pressed_frame", 15, 10, true, {11, 15, 2}},
        DragCase{"autofire_single_frame", 3, 3, true, {3, 3, 2}},
        DragCase{"last_frame_of_a_full_movie", 2147483640, 2147483647, true, {2147483640, 2147483646, 2}}),
    [](const auto& info) { return std::string(info.param.fault); });

TEST(ButtonEditTest, ChangesOnlyTheButtonsBitInTheRunsFrames)
{
    // Frames 1..4 of records with mixed bits; A of player 2 is byte 2, bit 4.
    const ButtonBit a2{1, 4};
    std::vector<std::uint8_t> records = {0x00, 0x00, 0x5A, 0xFF, 0xFF, 0xA5,
                                         0x12, 0x34, 0x56, 0x00, 0xEF, 0x00};
    std::vector<std::uint8_t> held = records;
    TransformBytes(ButtonEdit({1, 3, 2}, a2, true), 64, held);
    EXPECT_EQ(held, (std::vector<std::uint8_t>{0x00, 0x00, 0x5A, 0xFF, 0xFF, 0xA5, 0x12, 0x24, 0x56, 0x00,
                                               0xEF, 0x00}));
    std::vector<std::uint8_t> released = records;
    TransformBytes(ButtonEdit({1, 4, 1}, a2, false), 64, released);
    EXPECT_EQ(released, (std::vector<std::uint8_t>{0x00, 0x10, 0x5A, 0xFF, 0xFF, 0xA5, 0x12, 0x34, 0x56, 0x00,
                                                   0xFF, 0x00}));
}

TEST(ButtonEditTest, DescriptionsNameButtonPlayerAndFrames)
{
    const FrameColumn a1{1, 5, {0, 4}};
    const FrameColumn right2{2, 4, {1, 3}};
    EXPECT_EQ(ButtonEditDescription({1000, 1000, 1}, a1, true), "Hold A of player 1 in frame 1000");
    EXPECT_EQ(ButtonEditDescription({1000, 1499, 1}, right2, false),
              "Release > of player 2 in frames 1000 to 1499");
    EXPECT_EQ(ButtonEditDescription({1000, 1038, 2}, a1, true),
              "Hold A of player 1 in every 2nd frame of 1000 to 1038");
}

TEST(HeldInAllTest, ReadsUntilTheFirstFrameWhereTheButtonIsReleased)
{
    // Button bit 0 of byte 1 held (0) in frames 1..200,000, released in 200,001.
    std::vector<std::int32_t> reads;
    auto reader = [&](std::int32_t first, std::span<std::uint8_t> into) -> Result<std::size_t> {
        reads.push_back(first);
        for (std::size_t i = 0; i < into.size(); ++i) {
            const std::int64_t frame = first + static_cast<std::int64_t>(i / 3);
            into[i] = (i % 3 == 0 && frame != 200'001) ? 0xFE : 0xFF;
        }
        return into.size();
    };
    const ButtonBit up1{0, 0};
    ASSERT_TRUE(HeldInAll(reader, 1, 200'000, up1));
    EXPECT_TRUE(HeldInAll(reader, 1, 200'000, up1).Value());
    reads.clear();
    EXPECT_FALSE(HeldInAll(reader, 1, 2'000'000, up1).Value());
    EXPECT_EQ(reads.size(), 4u);  // rounds of 65,536 frames up to the released one
    EXPECT_FALSE(HeldInAll(reader, 1, 10, ButtonBit{0, 1}).Value());

    auto failing = [](std::int32_t, std::span<std::uint8_t>) -> Result<std::size_t> { return FileError{57}; };
    const Result<bool> failed = HeldInAll(failing, 1, 10, up1);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.Error(), 57);
}

}  // namespace
}  // namespace plix
