#pragma once

#include "lookup/FrameFind.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace plix {

// One of the two movies a comparison reads.
struct ComparedMovie {
    RecordReader reader;
    std::int32_t frameCount = 0;
    bool threePlayer = true;
};

// The records of both movies over the block a comparison holds.
class ComparedBlock {
public:
    // Whether the movie has `frame`, and its record there (a frame of the block).
    bool InA(std::int64_t frame) const { return frame <= m_framesOfA; }
    bool InB(std::int64_t frame) const { return frame <= m_framesOfB; }
    std::span<const std::uint8_t, 3> RecordOfA(std::int64_t frame) const { return RecordIn(m_a, frame); }
    std::span<const std::uint8_t, 3> RecordOfB(std::int64_t frame) const { return RecordIn(m_b, frame); }

private:
    friend class MovieCompare;
    std::span<const std::uint8_t, 3> RecordIn(const std::vector<std::uint8_t>& records,
                                              std::int64_t frame) const
    {
        return std::span<const std::uint8_t, 3>(
            records.data() + 3 * static_cast<std::size_t>(frame - m_first), 3);
    }

    std::int64_t m_first = 1;
    std::int64_t m_framesOfA = 0;
    std::int64_t m_framesOfB = 0;
    std::vector<std::uint8_t> m_a;
    std::vector<std::uint8_t> m_b;
};

struct CompareOutcome {
    enum class Kind { Done, Stopped, Failed };
    Kind kind = Kind::Done;
    bool failedInA = false;  // Failed: which movie could not be read
    int error = 0;           // Failed: the file error code
};

// Which frames of two movies differ in their input, read in large blocks
// straight from the files as Find reads one. Two frames differ unless both
// movies have them and their records hold the same bytes; across formats
// the same bytes are other players' buttons, so every frame differs.
class MovieCompare {
public:
    // Frames first..last (first <= last) of the block that differ.
    using RunFound = std::function<void(std::int32_t first, std::int32_t last, const ComparedBlock& block)>;
    // After each block: how many frames were compared so far; false stops.
    using BlockDone = std::function<bool(std::uint64_t framesDone)>;

    MovieCompare(ComparedMovie a, ComparedMovie b,
                 std::int32_t blockFrames = static_cast<std::int32_t>(FrameFind::kBlockBytes / 3));

    // The frames compared: up to the longer movie's end.
    std::int32_t Length() const;

    // Compares frames first..last (held to 1..Length()), giving each run of
    // differing frames to `found` in ascending order; a run that goes on
    // into the next block is given again from that block's first frame.
    CompareOutcome Run(std::int32_t first, std::int32_t last, const RunFound& found, const BlockDone& done);

private:
    bool SameFormat() const { return m_a.threePlayer == m_b.threePlayer; }
    void FindRuns(std::int64_t first, std::int64_t last, const RunFound& found) const;

    ComparedMovie m_a;
    ComparedMovie m_b;
    std::int32_t m_blockFrames;
    ComparedBlock m_block;
};

}  // namespace plix
