#pragma once

#include "lookup/MovieAlign.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace plix {

// How a row of the open movie stands against the movie compared with: only
// the open movie has the frame (inserted), both have it with other input
// (changed), or it is equal and lies between two hunks of one place.
enum class RowMark { Same, Inserted, Changed, WithinPlace };

// What Next and Previous Difference go to: hunks fewer than kPlaceGap equal
// frames apart, highlighted as frames first..last.
struct ComparePlace {
    std::int32_t first = 1;
    std::int32_t last = 0;
    // Whether any frame of the open movie differs there; if none, frames of
    // the other movie are missing there (`missing` of them), before `first`
    // or, at the end of the movie, after it.
    bool rows = false;
    std::uint64_t missing = 0;
    bool atEnd = false;
};

// The hunks of the alignment of the open movie (first) against the movie
// compared with (second), kept at 16 bytes a hunk, and what the window asks
// of them. A hunk only the other movie has frames in ("deleted here" for the
// window) is shown on the frame after it, or on the last frame at the end.
class CompareHunks {
public:
    static constexpr std::int64_t kPlaceGap = 8;

    // A new count, of an open movie of `frameCount` frames.
    void Clear(std::int32_t frameCount);
    // The next hunk, in ascending order.
    void Add(const AlignHunk& hunk);
    // The count ended as `outcome` says; what is kept shrinks to its size.
    void Done(const AlignOutcome& outcome);

    bool Empty() const { return m_hunks.empty(); }
    std::size_t Size() const { return m_hunks.size(); }
    std::uint64_t Places() const { return m_places; }
    // Of the count ended, in the window's terms: frames only the open movie
    // has are inserted, frames only the other has deleted.
    std::uint64_t FramesInserted() const { return m_outcome.deleted; }
    std::uint64_t FramesDeleted() const { return m_outcome.inserted; }
    std::uint64_t FramesChanged() const { return m_outcome.changed; }
    bool FormatsDiffer() const { return m_outcome.formatsDiffer; }
    bool AllAligned() const { return m_outcome.allAligned; }

    RowMark MarkOf(std::int64_t frame) const;
    // How many frames of the other movie are missing between frames
    // frame-1 and frame; frame one past the last: after the last.
    std::uint64_t MissingBefore(std::int64_t frame) const;
    // Whether a hunk shows on any of frames first..last.
    bool AnyIn(std::int32_t first, std::int32_t last) const;

    // The first place that starts after `frame`, and the last that starts before it.
    std::optional<ComparePlace> PlaceAfter(std::int32_t frame) const;
    std::optional<ComparePlace> PlaceBefore(std::int64_t frame) const;

    // The hunks shown on any of frames first..last, in order, and how many places they make.
    std::vector<AlignHunk> Touched(std::int32_t first, std::int32_t last) const;
    static std::size_t PlacesAmong(const std::vector<AlignHunk>& hunks);

private:
    using Index = std::vector<AlignHunk>::const_iterator;
    static bool OnePlace(const AlignHunk& before, const AlignHunk& after);
    // The frames a hunk shows on.
    std::int32_t ShownFirst(const AlignHunk& hunk) const;
    std::int32_t ShownLast(const AlignHunk& hunk) const;
    ComparePlace PlaceFrom(Index first) const;

    std::vector<AlignHunk> m_hunks;
    std::int32_t m_frames = 0;
    std::uint64_t m_places = 0;
    AlignOutcome m_outcome;
};

}  // namespace plix
