/*
 * Drives FrameRowCache with a fake reader and checks which blocks it reads, keeps, drops and
 * reports as unreadable. Reset gives the cache the movie's length, Load fetches the missing
 * 256-frame blocks that a range touches, and Get only reports what is held. The fake logs each
 * read's first frame, so the tests can tell a cached answer from a fresh read. Its failure
 * switches can be flipped between loads, because the reader looks at them on each call.
 */
#include "frames/FrameRowCache.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace plix {
namespace {

// A movie of `frames` frames whose record n holds n, n + 1, n + 2 (low
// bytes), with a switch that makes every read fail.
struct FakeMovie {
    std::int32_t frames = 0;
    // Zero lets reads succeed; any other value is the error code that Load is expected to hand
    // back.
    int failWith = 0;
    std::int64_t fileFrames = -1;  // frames the file still holds; -1: all
    std::vector<std::int32_t> readsFrom;

    // The lambda captures this, so the FakeMovie must stay in place for as long as the cache may
    // read.
    FrameRowCache::Reader Reader()
    {
        return [this](std::int32_t first, std::span<std::uint8_t> into) -> Result<std::size_t> {
            // Logged before the failure check, so failed reads count too.
            readsFrom.push_back(first);
            if (failWith != 0) return FileError{failWith};
            std::size_t fromFile = 0;
            for (std::size_t i = 0; i < into.size(); ++i) {
                // Three bytes make a record: byte i belongs to frame first + i / 3. The sum is
                // 64-bit because first can lie close to the largest 32-bit value.
                const std::int64_t frame = first + static_cast<std::int64_t>(i / 3);
                const bool inFile = fileFrames < 0 || frame <= fileFrames;
                into[i] = inFile ? static_cast<std::uint8_t>(frame + static_cast<std::int64_t>(i % 3)) : 0;
                // The result counts bytes the file really held. The buffer is filled either way,
                // so a count below its size is the only sign of a short file.
                if (inFile) ++fromFile;
            }
            return fromFile;
        };
    }
};

FrameBytes RecordOf(std::int64_t frame)
{
    // The same formula as the reader's. The 64-bit parameter keeps frame + 2 from overflowing for
    // frame 2147483647.
    return {static_cast<std::uint8_t>(frame), static_cast<std::uint8_t>(frame + 1),
            static_cast<std::uint8_t>(frame + 2)};
}

TEST(FrameRowCacheTest, ReadsOnlyTheBlocksAskedForAndNothingPastTheMovie)
{
    FakeMovie movie{1000, 0, -1, {}};
    FrameRowCache cache(movie.Reader());
    cache.Reset(movie.frames);
    EXPECT_EQ(cache.Get(1).state, FrameRowCache::State::NotLoaded);
    EXPECT_TRUE(movie.readsFrom.empty());

    EXPECT_EQ(cache.Load(300, 310), 0);
    // Blocks start at 1, 257, 513 and so on, so frames 300 to 310 need one read, from 257.
    EXPECT_EQ(movie.readsFrom, (std::vector<std::int32_t>{257}));
    EXPECT_EQ(cache.Get(300).state, FrameRowCache::State::Readable);
    EXPECT_EQ(cache.Get(300).bytes, RecordOf(300));
    EXPECT_EQ(cache.Get(256).state, FrameRowCache::State::NotLoaded);

    // Held blocks are not read again; the last block stops at frame 1000.
    EXPECT_EQ(cache.Load(260, 1200), 0);
    EXPECT_EQ(movie.readsFrom, (std::vector<std::int32_t>{257, 513, 769}));
    // The last block covers frames 769 to 1000, which is 232 records and not 256.
    EXPECT_EQ(cache.BytesRead(), 3u * (256 + 256 + 232));
    EXPECT_EQ(cache.Get(1000).bytes, RecordOf(1000));
    EXPECT_EQ(cache.Get(1001).state, FrameRowCache::State::NotLoaded);
}

TEST(FrameRowCacheTest, StaysBoundedOverAWholeLongMovie)
{
    FakeMovie movie{2147483647, 0, -1, {}};
    FrameRowCache cache(movie.Reader());
    cache.Reset(movie.frames);
    // The steps of 1000 frames are wider than a block, so each pass needs a new one and the cache
    // has to evict.
    for (std::int32_t frame = 1; frame < 1'000'000; frame += 1000)
        ASSERT_EQ(cache.Load(frame, frame + 40), 0);
    EXPECT_LE(cache.BlocksHeld(), FrameRowCache::kMaxBlocks);
    // The range ends at the largest 32-bit frame number, where a careless block end or loop
    // counter would overflow.
    EXPECT_EQ(cache.Load(2147483600, 2147483647), 0);
    EXPECT_EQ(cache.Get(2147483647).bytes, RecordOf(2147483647));
    // Recently used blocks stay; the oldest went.
    EXPECT_EQ(cache.Get(999'001).state, FrameRowCache::State::Readable);
    EXPECT_EQ(cache.Get(1).state, FrameRowCache::State::NotLoaded);
}

TEST(FrameRowCacheTest, ForgetDropsChangedFramesWithoutReading)
{
    FakeMovie movie{5000, 0, -1, {}};
    FrameRowCache cache(movie.Reader());
    cache.Reset(movie.frames);
    ASSERT_EQ(cache.Load(1, 2000), 0);
    const std::size_t reads = movie.readsFrom.size();
    // Frame 500 lies in block 257 to 512 and frame 700 in block 513 to 768. Both go whole, so
    // frames outside 500 to 700 are dropped as well.
    cache.Forget(500, 700);
    EXPECT_EQ(movie.readsFrom.size(), reads);
    EXPECT_EQ(cache.Get(257).state, FrameRowCache::State::NotLoaded);
    EXPECT_EQ(cache.Get(768).state, FrameRowCache::State::NotLoaded);
    EXPECT_EQ(cache.Get(256).state, FrameRowCache::State::Readable);
    EXPECT_EQ(cache.Get(769).state, FrameRowCache::State::Readable);
    // Only the dropped blocks are read again.
    ASSERT_EQ(cache.Load(1, 2000), 0);
    EXPECT_EQ(movie.readsFrom.size(), reads + 2);
}

TEST(FrameRowCacheTest, AFailedReadIsUnreadableUntilItReadsAgain)
{
    FakeMovie movie{600, 0, -1, {}};
    FrameRowCache cache(movie.Reader());
    cache.Reset(movie.frames);
    ASSERT_EQ(cache.Load(1, 10), 0);
    movie.failWith = 57;
    // Block 1 is already held, so only the read from 257 fails; frame 10 stays readable.
    EXPECT_EQ(cache.Load(1, 300), 57);
    EXPECT_EQ(cache.Get(10).state, FrameRowCache::State::Readable);
    EXPECT_EQ(cache.Get(300).state, FrameRowCache::State::Unreadable);
    EXPECT_EQ(cache.Load(1, 300), 57);  // tried again, still failing

    movie.failWith = 0;
    EXPECT_EQ(cache.Load(1, 300), 0);
    EXPECT_EQ(cache.Get(300).bytes, RecordOf(300));
}

TEST(FrameRowCacheTest, FramesAFileCutShortNoLongerHoldsAreUnreadableUntilItGrowsAgain)
{
    // The cache is told 600 frames but the file ends at 400, in the middle of block 257 to 512.
    // That block must be readable up to 400 and unreadable from 401.
    FakeMovie movie{600, 0, 400, {}};
    FrameRowCache cache(movie.Reader());
    cache.Reset(movie.frames);
    EXPECT_EQ(cache.Load(1, 600), FrameRowCache::kCutShort);
    EXPECT_EQ(cache.Get(400).state, FrameRowCache::State::Readable);
    EXPECT_EQ(cache.Get(400).bytes, RecordOf(400));
    EXPECT_EQ(cache.Get(401).state, FrameRowCache::State::Unreadable);
    EXPECT_EQ(cache.Get(600).state, FrameRowCache::State::Unreadable);

    movie.fileFrames = -1;
    // Unreadable frames are tried again by the next Load, without a Reset or Forget.
    EXPECT_EQ(cache.Load(1, 600), 0);
    EXPECT_EQ(cache.Get(401).bytes, RecordOf(401));
}

TEST(FrameRowCacheTest, AMovieOfNoFramesReadsNothing)
{
    FakeMovie movie{0, 0, -1, {}};
    FrameRowCache cache(movie.Reader());
    cache.Reset(0);
    // With no frames the range is cut to nothing, and that is success, not an error.
    EXPECT_EQ(cache.Load(1, 50), 0);
    EXPECT_TRUE(movie.readsFrom.empty());
    EXPECT_EQ(cache.Get(1).state, FrameRowCache::State::NotLoaded);
}

}  // namespace
}  // namespace plix
