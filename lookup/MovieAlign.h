#pragma once

#include "lookup/MovieCompare.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace plix {

class ChangeProgress;

// A stretch of frames where two aligned movies part: frames only A has
// (deleted), only B has (inserted), or both with other input (changed).
// Frames are numbered from 1; an empty side starts where it would be.
struct AlignHunk {
    enum class Kind { Deleted, Inserted, Changed };

    std::int32_t aFirst = 1;
    std::int32_t bFirst = 1;
    std::uint32_t aCount : 31 = 0;
    // The stretch differed too much to align within the memory bound, so
    // its frames are set against each other frame by frame.
    std::uint32_t notAligned : 1 = 0;
    std::uint32_t bCount = 0;

    Kind HunkKind() const
    {
        return aCount == 0 ? Kind::Inserted : bCount == 0 ? Kind::Deleted : Kind::Changed;
    }
    std::int64_t ALast() const { return std::int64_t{aFirst} + aCount - 1; }
    std::int64_t BLast() const { return std::int64_t{bFirst} + bCount - 1; }
};
static_assert(sizeof(AlignHunk) == 16, "hunks are kept by the million");

struct AlignOutcome {
    CompareOutcome::Kind kind = CompareOutcome::Kind::Done;
    bool failedInA = false;
    int error = 0;
    bool formatsDiffer = false;
    bool allAligned = true;
    std::uint64_t hunks = 0;
    // A changed hunk of n frames against m counts min(n, m) as changed, the rest as inserted or deleted.
    std::uint64_t inserted = 0;
    std::uint64_t deleted = 0;
    std::uint64_t changed = 0;
};

// Aligns the frames of two movies as a diff aligns lines: a frame equals
// another when their records hold the same bytes (a short last record only
// an equally short one). Movies of up to kWholeMovieFrames a side are
// aligned minimally as a whole; longer ones between anchors (long equal
// stretches found by hashing windows of frames) and minimally between them.
// Both are read in blocks; what it holds stays within the memory bound.
class MovieAlign {
public:
    static constexpr std::size_t kMemoryBound = std::size_t{64} << 20;
    static constexpr std::int32_t kWholeMovieFrames = 100000;

    // Each hunk in ascending order as it is found; false stops the run.
    using HunkFound = std::function<bool(const AlignHunk&)>;

    MovieAlign(ComparedMovie a, ComparedMovie b, std::size_t memoryBound = kMemoryBound);

    // `progress` (may be null) hears the frames of both movies passed; Cancel stops.
    AlignOutcome Run(const HunkFound& found, ChangeProgress* progress);

private:
    ComparedMovie m_a;
    ComparedMovie m_b;
    std::size_t m_memoryBound;
};

}  // namespace plix
