/*
 * Holds movie records in blocks of consecutive frames for a view to draw from. Load brings blocks
 * in through the reader and throws out the least recently used when full; Get only looks at what
 * is held and never reads. Call Reset with the movie's length first, as both clamp or reject
 * frames by it. After an edit, Forget or Shift drops stale blocks, and the next Load reads them
 * again.
 */
#include "frames/FrameRowCache.h"

#include "record/MovieFile.h"

#include <algorithm>
#include <utility>

namespace plix {
namespace {

constexpr auto kRecordSize = static_cast<std::size_t>(MovieFile::FrameRecordSize);

std::int32_t BlockOf(std::int32_t frame)
{
    // Frames count from 1: frame 256 is in block 0 and frame 257 in block 1. Callers pass 1 or
    // more.
    return (frame - 1) / FrameRowCache::kBlockFrames;
}

std::int32_t BlockStart(std::int32_t index)
{
    return index * FrameRowCache::kBlockFrames + 1;
}

}  // namespace

FrameRowCache::FrameRowCache(Reader reader) : m_reader(std::move(reader)) {}

void FrameRowCache::Reset(std::int32_t frameCount)
{
    m_frameCount = std::max(frameCount, 0);
    m_blocks.clear();
    m_blocks.shrink_to_fit();
}

const FrameRowCache::Block* FrameRowCache::Find(std::int32_t index) const
{
    const auto found = std::find_if(m_blocks.begin(), m_blocks.end(),
                                    [index](const Block& block) { return block.index == index; });
    // The pointer lasts only until m_blocks next changes.
    return found == m_blocks.end() ? nullptr : &*found;
}

int FrameRowCache::Load(std::int32_t first, std::int32_t last)
{
    first = std::max(first, 1);
    last = std::min(last, m_frameCount);
    if (first > last) return 0;
    std::int32_t firstBlock = BlockOf(first);
    const std::int32_t lastBlock = BlockOf(last);
    // Frames 1 to 20000 span blocks 0 to 78, more than the 64 allowed, so loading starts at 78 -
    // 64 + 1 = 15. Otherwise the first blocks would be read only to be thrown out again.
    if (lastBlock - firstBlock >= static_cast<std::int32_t>(kMaxBlocks))
        firstBlock = lastBlock - static_cast<std::int32_t>(kMaxBlocks) + 1;
    int failure = 0;
    for (std::int32_t index = firstBlock; index <= lastBlock; ++index) {
        const int code = LoadBlock(index);
        // Keeps the first failure but goes on, so one bad block doesn't stop the rest from
        // loading.
        if (failure == 0) failure = code;
    }
    return failure;
}

int FrameRowCache::LoadBlock(std::int32_t index)
{
    ++m_useClock;
    auto held = std::find_if(m_blocks.begin(), m_blocks.end(),
                             [index](const Block& block) { return block.index == index; });
    // A block held but not whole falls through and is read again into its own slot, with no
    // eviction.
    if (held != m_blocks.end() && held->whole) {
        held->lastUse = m_useClock;
        return 0;
    }
    if (held == m_blocks.end()) {
        if (m_blocks.size() >= kMaxBlocks) {
            // Blocks already used in this Load have newer clock values, so older ones go first.
            held = std::min_element(m_blocks.begin(), m_blocks.end(),
                                    [](const Block& a, const Block& b) { return a.lastUse < b.lastUse; });
        } else {
            m_blocks.emplace_back();
            held = std::prev(m_blocks.end());
        }
    }
    const std::int32_t start = BlockStart(index);
    // The last block may be short: with 300 frames, block 1 starts at 257 and has 44.
    const auto frames = static_cast<std::size_t>(
        std::min<std::int64_t>(kBlockFrames, static_cast<std::int64_t>(m_frameCount) - start + 1));
    held->index = index;
    held->lastUse = m_useClock;
    // Zeros stand in for bytes the reader doesn't deliver, such as a missing third byte of the
    // last record.
    held->bytes.assign(frames * kRecordSize, 0);
    m_bytesRead += held->bytes.size();
    const Result<std::size_t> read = m_reader(start, held->bytes);
    if (!read) {
        // The failed block stays held with nothing available, so Get reports Unreadable rather
        // than NotLoaded.
        held->whole = false;
        held->available = 0;
        return read.Error();
    }
    // A movie's last record may lack its third byte; any frame with less is
    // not in the file any more.
    held->available = read.Value();
    held->whole = held->available + 1 >= held->bytes.size();
    return held->whole ? 0 : kCutShort;
}

FrameRowCache::Row FrameRowCache::Get(std::int32_t frame) const
{
    if (frame < 1 || frame > m_frameCount) return {};
    const Block* block = Find(BlockOf(frame));
    if (!block) return {};
    const auto at = static_cast<std::size_t>(frame - BlockStart(block->index)) * kRecordSize;
    // Two bytes of the record are enough; the third then reads as the zero filled in by LoadBlock.
    if (at + 2 > block->available) return {State::Unreadable, kNothingHeld};
    return {State::Readable, {block->bytes[at], block->bytes[at + 1], block->bytes[at + 2]}};
}

void FrameRowCache::Forget(std::int32_t first, std::int32_t last)
{
    if (first > last) return;
    const std::int32_t firstBlock = BlockOf(std::max(first, 1));
    const std::int32_t lastBlock = BlockOf(std::max(last, 1));
    // Whole blocks go: forgetting frame 300 drops frames 257 to 512.
    std::erase_if(m_blocks,
                  [&](const Block& block) { return block.index >= firstBlock && block.index <= lastBlock; });
}

void FrameRowCache::Shift(std::int32_t first, std::int32_t frameCount)
{
    m_frameCount = std::max(frameCount, 0);
    const std::int32_t firstBlock = BlockOf(std::max(first, 1));
    // The block containing `first` goes too, as its later frames have moved.
    std::erase_if(m_blocks, [&](const Block& block) { return block.index >= firstBlock; });
}

}  // namespace plix
