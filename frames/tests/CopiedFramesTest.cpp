#include "frames/CopiedFrames.h"

#include "clip/FrameLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <vector>

namespace plix {
namespace {

// Records whose bytes differ from frame to frame, read as the session reads them.
class MovieRecords {
public:
    explicit MovieRecords(std::int32_t frames) : m_bytes(static_cast<std::size_t>(3 * frames))
    {
        std::mt19937 random(20270104);
        for (std::uint8_t& byte : m_bytes) byte = static_cast<std::uint8_t>(random());
    }
    FrameRowCache::Reader Reader()
    {
        return [this](std::int32_t first, std::span<std::uint8_t> into) -> Result<std::size_t> {
            ++reads;
            if (failAt && first >= failAt) return FileError{57};
            const auto from = static_cast<std::size_t>(3 * (first - 1));
            const std::size_t size = std::min(into.size(), m_bytes.size() - from);
            std::memcpy(into.data(), m_bytes.data() + from, size);
            return size;
        };
    }
    std::int32_t Frames() const { return static_cast<std::int32_t>(m_bytes.size() / 3); }
    // The text of frames first..last as `show` prints them, a line at a time.
    std::string Lines(std::int32_t first, std::int32_t last, bool threePlayer,
                      const PlayerSelection& players) const
    {
        const FrameLines lines(threePlayer, Frames(), players);
        std::string text;
        for (std::int32_t f = first; f <= last; ++f)
            lines.Append(text, f, std::span<const std::uint8_t, 3>(m_bytes.data() + 3 * (f - 1), 3));
        return text;
    }
    void Overwrite(std::uint8_t value) { std::fill(m_bytes.begin(), m_bytes.end(), value); }

    int reads = 0;
    std::int32_t failAt = 0;

private:
    std::vector<std::uint8_t> m_bytes;
};

std::shared_ptr<const CopiedFrames> Take(MovieRecords& movie, std::int32_t first, std::int32_t last,
                                         bool threePlayer, const PlayerSelection& players)
{
    Result<std::shared_ptr<const CopiedFrames>> taken =
        CopiedFrames::Take(movie.Reader(), first, last, movie.Frames(), threePlayer, players);
    EXPECT_TRUE(taken);
    return taken ? taken.Value() : nullptr;
}

TEST(CopiedFrames, TheTextIsTheFramesAsShowPrintsThemWhenTheyWereTaken)
{
    MovieRecords movie(10000);
    const PlayerSelection players{true, false, true};
    const std::string expected = movie.Lines(2, 9000, true, players);
    const std::shared_ptr<const CopiedFrames> copied = Take(movie, 2, 9000, true, players);
    ASSERT_TRUE(copied);
    EXPECT_GT(movie.reads, 1) << "read in one round: Copy could show no progress";
    EXPECT_EQ(copied->RecordBytes(), 3u * 8999) << "the records are all it keeps";
    movie.Overwrite(0x00);
    EXPECT_EQ(copied->Text(), expected) << "a change of the movie after the Copy reached the clip";
}

// A paste in the program reads the records; it must give what the text gives
// any other program, in every format, for every choice of players.
TEST(CopiedFrames, TheFramesReadAreThoseItsTextReadsAs)
{
    MovieRecords movie(3000);
    const PlayerSelection choices[] = {
        kEveryPlayer, {true, false, false}, {false, true, true}, {false, false, true}};
    for (const bool threePlayer : {true, false}) {
        for (const PlayerSelection& players : choices) {
            if (!threePlayer && players[2]) continue;
            SCOPED_TRACE(std::string(threePlayer ? "3-player" : "2-player") + " players " +
                         std::to_string(players[0]) + std::to_string(players[1]) +
                         std::to_string(players[2]));
            const std::shared_ptr<const CopiedFrames> copied = Take(movie, 5, 2999, threePlayer, players);
            ASSERT_TRUE(copied);
            std::istringstream text(copied->Text());
            const ClipRead read = ReadClip(text);
            ASSERT_TRUE(read.clip) << read.error;
            EXPECT_EQ(copied->Shape(), read.clip->shape);
            ASSERT_EQ(copied->Frames(), static_cast<std::int64_t>(read.clip->frames.size()));
            // From a frame inside, as a paste reads it a round at a time.
            std::vector<ClipFrame> frames(1000);
            ASSERT_TRUE(copied->Read(1234, frames));
            EXPECT_TRUE(std::equal(frames.begin(), frames.end(), read.clip->frames.begin() + 1234));
        }
    }
}

TEST(CopiedFrames, AFailedReadIsItsCodeAndAStopIsCancelled)
{
    MovieRecords movie(10000);
    movie.failAt = 5000;
    Result<std::shared_ptr<const CopiedFrames>> failed =
        CopiedFrames::Take(movie.Reader(), 1, 9000, movie.Frames(), false, kEveryPlayer);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.Error(), 57);

    movie.failAt = 0;
    std::vector<std::uint64_t> told;
    Result<std::shared_ptr<const CopiedFrames>> stopped = CopiedFrames::Take(
        movie.Reader(), 1, 9000, movie.Frames(), true, kEveryPlayer, [&told](std::uint64_t frames) {
            told.push_back(frames);
            return told.size() < 2;
        });
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.Error(), kCancelled);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_LT(told[0], told[1]);
}

}  // namespace
}  // namespace plix
