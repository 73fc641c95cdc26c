/*
 * Checks button edits on bytes in memory, the text describing them, and the search for a frame
 * where a button is released. A record is three bytes, and a clear bit means the button is held,
 * so holding clears a bit and releasing sets it. HeldInAll is run first on a made-up reader that
 * notes where each read starts, then on a real file of ten million frames where the number and
 * size of the reads matter.
 */
#include "frames/ButtonEdits.h"

#include "changes/MovieChange.h"
#include "changes/RecordEdits.h"
#include "fileio/FileChannels.h"
#include "record/MovieFile.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace plix {
namespace {

TEST(ButtonEditTest, ChangesOnlyTheButtonsBitInTheRunsFrames)
{
    // Frames 1..4 of records with mixed bits; A of player 2 is byte 2, bit 4.
    const ButtonBit a2{1, 4};
    std::vector<std::uint8_t> records = {0x00, 0x00, 0x5A, 0xFF, 0xFF, 0xA5,
                                         0x12, 0x34, 0x56, 0x00, 0xEF, 0x00};
    std::vector<std::uint8_t> held = records;
    // The run {1, 3, 2} takes frames 1 and 3. Frame 1 already has bit 4 clear and stays 0x00,
    // while frame 3 goes from 0x34 to 0x24; frames 2 and 4 must keep their bytes.
    TransformBytes(ButtonEdit({1, 3, 2}, a2, true), 64, held);
    EXPECT_EQ(held, (std::vector<std::uint8_t>{0x00, 0x00, 0x5A, 0xFF, 0xFF, 0xA5, 0x12, 0x24, 0x56, 0x00,
                                               0xEF, 0x00}));
    std::vector<std::uint8_t> released = records;
    // Every frame from 1 to 4 is in this run: frame 1 goes from 0x00 to 0x10 and frame 4 from 0xEF
    // to 0xFF, while frames 2 and 3 have the bit set already.
    TransformBytes(ButtonEdit({1, 4, 1}, a2, false), 64, released);
    EXPECT_EQ(released, (std::vector<std::uint8_t>{0x00, 0x10, 0x5A, 0xFF, 0xFF, 0xA5, 0x12, 0x34, 0x56, 0x00,
                                                   0xFF, 0x00}));
}

TEST(ButtonEditTest, DescriptionsNameButtonPlayerAndFrames)
{
    const FrameColumn a1{1, 5, {0, 4}};
    const FrameColumn right2{2, 4, {1, 3}};
    // A run whose first and last frames are equal is worded as one frame, and a step above 1 as
    // every so many frames.
    EXPECT_EQ(ButtonEditDescription({1000, 1000, 1}, a1, true), "Hold A of player 1 in frame 1000");
    EXPECT_EQ(ButtonEditDescription({1000, 1499, 1}, right2, false),
              "Release > of player 2 in frames 1000 to 1499");
    EXPECT_EQ(ButtonEditDescription({1000, 1038, 2}, a1, true),
              "Hold A of player 1 in every 2nd frame of 1000 to 1038");
}

TEST(HeldInAllTest, ReadsUntilTheFirstFrameWhereTheButtonIsReleased)
{
    // Button bit 0 of byte 1 held (0) in frames 1..2,000,000, released in 2,000,001.
    std::vector<std::int32_t> reads;
    auto reader = [&](std::int32_t first, std::span<std::uint8_t> into) -> Result<std::size_t> {
        reads.push_back(first);
        for (std::size_t i = 0; i < into.size(); ++i) {
            // The buffer starts at frame `first`, so byte i belongs to the frame i / 3 further on;
            // 64 bits keep the sum from overflowing.
            const std::int64_t frame = first + static_cast<std::int64_t>(i / 3);
            into[i] = (i % 3 == 0 && frame != 2'000'001) ? 0xFE : 0xFF;
        }
        return into.size();
    };
    const ButtonBit up1{0, 0};
    ASSERT_TRUE(HeldInAll(reader, 1, 2'000'000, up1));
    // The range ends one frame before the released one, so the answer is true.
    EXPECT_TRUE(HeldInAll(reader, 1, 2'000'000, up1).Value());
    reads.clear();
    // Now the range takes in frame 2,000,001, which lies in the second round; a third start in
    // `reads` would mean reading went on after the answer was known.
    EXPECT_FALSE(HeldInAll(reader, 1, 20'000'000, up1).Value());
    // The round that holds the released frame is the last one read.
    EXPECT_EQ(reads, (std::vector<std::int32_t>{1, 1 + kHeldInAllRoundFrames}));
    // 0xFE has bit 1 set, so this button is released from frame 1 on.
    EXPECT_FALSE(HeldInAll(reader, 1, 10, ButtonBit{0, 1}).Value());

    // A failed read must come out as its own error, not as an answer of false.
    auto failing = [](std::int32_t, std::span<std::uint8_t>) -> Result<std::size_t> { return FileError{57}; };
    const Result<bool> failed = HeldInAll(failing, 1, 10, up1);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.Error(), 57);
}

// Ten million frames of nothing but held buttons: every frame has to be read.
class HeldInAllOfALongMovieTest : public ::testing::Test {
protected:
    static constexpr std::int32_t kFrames = 10'000'000;

    // The file is sized to where frame kFrames + 1 would start, which makes the last frame whole.
    // Zero bytes are held buttons, so no frame lets the search end early.
    void SetUp() override
    {
        testing::Bytes header = testing::MovieOfFrames(0);
        const std::string path = dir.Write("long.pxr", header);
        // Sparse: the records read as zeros without being written.
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(MovieFile::FrameOffset(kFrames + 1)));
        ASSERT_TRUE(channels.OpenForEditing(MovieFile::kChannel, path));
    }

    // The movie's records as the session reads them, counting each read.
    Result<std::size_t> Read(std::int32_t first, std::span<std::uint8_t> into)
    {
        reads.push_back(into.size());
        return movie.Read(static_cast<std::uint64_t>(MovieFile::FrameOffset(first)), into);
    }

    // Members are destroyed in reverse order, so the directory outlives the channels open on a
    // file in it, and `movie` goes before the channels it was built on.
    testing::TempDir dir;
    FileChannels channels;
    MovieFile movie{channels};
    std::vector<std::size_t> reads;
};

TEST_F(HeldInAllOfALongMovieTest, ReadsItInAFewLargeRoundsAndSaysHowFarItGot)
{
    std::vector<std::uint64_t> looked;
    const Result<bool> all =
        HeldInAll([this](std::int32_t first, std::span<std::uint8_t> into) { return Read(first, into); }, 1,
                  kFrames, ButtonBit{2, 7},
                  [&](std::uint64_t frames) {
                      looked.push_back(frames);
                      return true;
                  });
    ASSERT_TRUE(all);
    EXPECT_TRUE(all.Value());
    // 4 MiB a round: eight reads for 30 MB.
    ASSERT_EQ(reads.size(), 8u);
    // Whole three-byte frames can fall up to two bytes short of 4 MiB. 30,000,000 bytes make 7.15
    // such rounds, so the last read is a partial one and is left out of this check.
    for (std::size_t i = 0; i + 1 < reads.size(); ++i) EXPECT_GE(reads[i], (4u << 20) - 2);
    ASSERT_EQ(looked.size(), reads.size());
    // The callback is given the running total of frames, not the size of the round: one round's
    // frames at first, all ten million at the end.
    EXPECT_EQ(looked.front(), static_cast<std::uint64_t>(kHeldInAllRoundFrames));
    EXPECT_EQ(looked.back(), static_cast<std::uint64_t>(kFrames));
}

TEST_F(HeldInAllOfALongMovieTest, StopsWhenToldAfterTheRoundItRead)
{
    const Result<bool> stopped =
        HeldInAll([this](std::int32_t first, std::span<std::uint8_t> into) { return Read(first, into); }, 1,
                  kFrames, ButtonBit{0, 0}, [](std::uint64_t) { return false; });
    ASSERT_FALSE(stopped);
    // Stopping is reported as an error, so it can't be mistaken for a found answer; the single
    // read shows that the callback is asked after a round, not before.
    EXPECT_EQ(stopped.Error(), kCancelled);
    EXPECT_EQ(reads.size(), 1u);
}

}  // namespace
}  // namespace plix
