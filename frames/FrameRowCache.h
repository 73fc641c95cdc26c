#pragma once

#include "fileio/Result.h"
#include "record/FrameBytes.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace plix {

// The frame records a view shows, read on demand in blocks and held in a
// bounded cache, so that what it costs never grows with the movie's length.
// A block that could not be read, or that the file no longer holds whole (cut
// short by another program), is held as unreadable and read again the next
// time it is loaded.
class FrameRowCache {
public:
    // Reads `into.size()` bytes of records from frame `first` on (as
    // MovieSession::ReadRecords does).
    using Reader = std::function<Result<std::size_t>(std::int32_t first, std::span<std::uint8_t> into)>;

    static constexpr std::int32_t kBlockFrames = 256;
    static constexpr std::size_t kMaxBlocks = 64;
    // What Load returns when the file ends before frames it should hold.
    static constexpr int kCutShort = -1;

    explicit FrameRowCache(Reader reader);

    // A movie of `frameCount` frames: everything held is dropped.
    void Reset(std::int32_t frameCount);
    std::int32_t FrameCount() const { return m_frameCount; }

    // Makes frames first..last (clamped to the movie) held, reading the
    // blocks that are not, or are held as unreadable. Returns the code of the
    // first read that failed, kCutShort when the file ends before a frame it
    // should hold, or 0. Holds at most kMaxBlocks blocks; a range
    // wider than that keeps its last ones.
    int Load(std::int32_t first, std::int32_t last);

    enum class State {
        NotLoaded,
        Readable,
        Unreadable,
    };
    struct Row {
        State state = State::NotLoaded;
        FrameBytes bytes = kNothingHeld;
    };
    Row Get(std::int32_t frame) const;

    // Frames first..last may hold other bytes now: what is held of them is
    // dropped, without reading anything.
    void Forget(std::int32_t first, std::int32_t last);
    // Frames moved from `first` on and the movie has `frameCount` frames now:
    // what is held from there on is dropped, what comes before it kept.
    void Shift(std::int32_t first, std::int32_t frameCount);

    std::size_t BlocksHeld() const { return m_blocks.size(); }
    // Record bytes asked of the reader so far.
    std::uint64_t BytesRead() const { return m_bytesRead; }

private:
    struct Block {
        std::int32_t index = 0;     // frames index * kBlockFrames + 1 on
        bool whole = false;         // read, and every frame of it in the file
        std::size_t available = 0;  // bytes that came from the file
        std::uint64_t lastUse = 0;
        std::vector<std::uint8_t> bytes;
    };

    const Block* Find(std::int32_t index) const;
    int LoadBlock(std::int32_t index);

    Reader m_reader;
    std::int32_t m_frameCount = 0;
    std::vector<Block> m_blocks;
    std::uint64_t m_useClock = 0;
    std::uint64_t m_bytesRead = 0;
};

}  // namespace plix
