/*
 * Compares two movies record by record and reports the runs of frames whose input differs. Run
 * walks the asked range in blocks: it reads each movie's part into the shared m_block, lets
 * FindRuns compare the two buffers and call back for each run, then reports progress. The block's
 * first frame has to be set and both buffers read before FindRuns, because byte offsets count from
 * that frame. A failed read or a false from the progress callback ends the walk early.
 */
#include "lookup/MovieCompare.h"

#include "record/MovieFile.h"

#include <algorithm>
#include <cstring>

namespace plix {
namespace {

// Reads the frames of first..last the movie has; false when that failed.
bool ReadBlock(const ComparedMovie& movie, std::int64_t first, std::int64_t last,
               std::vector<std::uint8_t>& into, int& error)
{
    // A movie that ends inside the block gives a shorter read: with 10 frames and block 9..12 it
    // reads 2. When it ends before the block, the buffer keeps its old bytes, which FindRuns does
    // not compare because they lie past inBoth.
    const std::int64_t frames = std::min<std::int64_t>(last, movie.frameCount) - first + 1;
    if (frames <= 0) return true;
    into.resize(static_cast<std::size_t>(frames) * MovieFile::FrameRecordSize);
    const Result<std::size_t> read = movie.reader(static_cast<std::int32_t>(first), into);
    if (!read) error = read.Error();
    return read.Ok();
}

}  // namespace

// A block of at least one frame keeps Run's loop moving, since a step of 0 would never end.
MovieCompare::MovieCompare(ComparedMovie a, ComparedMovie b, std::int32_t blockFrames)
    : m_a(std::move(a)), m_b(std::move(b)), m_blockFrames(std::max<std::int32_t>(1, blockFrames))
{
    m_a.frameCount = std::max<std::int32_t>(0, m_a.frameCount);
    m_b.frameCount = std::max<std::int32_t>(0, m_b.frameCount);
    m_block.m_framesOfA = m_a.frameCount;
    m_block.m_framesOfB = m_b.frameCount;
}

std::int32_t MovieCompare::Length() const
{
    return std::max(m_a.frameCount, m_b.frameCount);
}

CompareOutcome MovieCompare::Run(std::int32_t first, std::int32_t last, const RunFound& found,
                                 const BlockDone& done)
{
    // 64-bit counters let low step past frame 2147483647 without overflow. A range left empty by
    // these bounds gives Done without a callback.
    const std::int64_t from = std::max(first, 1);
    const std::int64_t to = std::min(last, Length());
    CompareOutcome outcome;
    std::uint64_t compared = 0;
    for (std::int64_t low = from; low <= to; low += m_blockFrames) {
        const std::int64_t high = std::min<std::int64_t>(to, low + m_blockFrames - 1);
        m_block.m_first = low;
        if (!ReadBlock(m_a, low, high, m_block.m_a, outcome.error)) {
            outcome.kind = CompareOutcome::Kind::Failed;
            outcome.failedInA = true;
            return outcome;
        }
        if (!ReadBlock(m_b, low, high, m_block.m_b, outcome.error)) {
            outcome.kind = CompareOutcome::Kind::Failed;
            return outcome;
        }
        FindRuns(low, high, found);
        compared += static_cast<std::uint64_t>(high - low + 1);
        // With 10 frames in blocks of 4, done gets 4, 8 and 10; a false after the last block still
        // gives Stopped.
        if (!done(compared)) {
            outcome.kind = CompareOutcome::Kind::Stopped;
            return outcome;
        }
    }
    return outcome;
}

void MovieCompare::FindRuns(std::int64_t first, std::int64_t last, const RunFound& found) const
{
    // Across formats this lies before the block, so no byte is compared.
    const std::int64_t inBoth =
        SameFormat() ? std::min<std::int64_t>(last, std::min(m_a.frameCount, m_b.frameCount)) : first - 1;
    const std::uint8_t* a = m_block.m_a.data();
    const std::uint8_t* b = m_block.m_b.data();
    const auto byteOf = [first](std::int64_t at) {
        return static_cast<std::size_t>(at - first) * MovieFile::FrameRecordSize;
    };
    // Past the shorter movie's end, and everywhere across formats, every frame differs.
    const auto differs = [&](std::int64_t at) {
        return at > inBoth || std::memcmp(a + byteOf(at), b + byteOf(at), MovieFile::FrameRecordSize) != 0;
    };
    // Most of two versions of one movie is the same: whole stretches are
    // passed over by memcmp, and only where it finds a difference are
    // frames looked at one by one.
    constexpr std::int64_t kStretch = 4096;
    std::int64_t frame = first;
    while (frame <= last) {
        const std::int64_t stretchEnd = std::min(last, frame + kStretch - 1);
        if (stretchEnd <= inBoth &&
            std::memcmp(a + byteOf(frame), b + byteOf(frame), byteOf(stretchEnd + 1) - byteOf(frame)) == 0) {
            frame = stretchEnd + 1;
            continue;
        }
        while (frame <= stretchEnd) {
            if (!differs(frame)) {
                ++frame;
                continue;
            }
            // A run may go past stretchEnd, and the next stretch then starts after it. If A has 10
            // frames and B the same first 6, frame 7 starts a run that jumps straight to 10.
            const std::int64_t runFirst = frame;
            // Past the frames both movies have, the run goes on to the end.
            while (frame < last && differs(frame + 1)) frame = frame + 1 > inBoth ? last : frame + 1;
            found(static_cast<std::int32_t>(runFirst), static_cast<std::int32_t>(frame), m_block);
            ++frame;
        }
    }
}

}  // namespace plix
