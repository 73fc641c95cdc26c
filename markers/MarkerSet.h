#pragma once

#include "record/ChangeMetrics.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace plix {

// The movie's markers: frame numbers, each with a note of one line (which
// may be empty), in frame order. A marker belongs to its frame and moves
// with it when frames are inserted or deleted before it.
class MarkerSet {
public:
    using Notes = std::map<std::int32_t, std::string>;

    bool Empty() const { return m_notes.empty(); }
    std::size_t Size() const { return m_notes.size(); }
    const Notes& All() const { return m_notes; }

    // The note of the marker at `frame`; none when there is none.
    const std::string* Find(std::int32_t frame) const;
    void Set(std::int32_t frame, std::string note);
    void Remove(std::int32_t frame);

    // The nearest marker after (before) `frame`; none when there is none.
    std::optional<std::int32_t> Next(std::int32_t frame) const;
    std::optional<std::int32_t> Previous(std::int32_t frame) const;

    // Follows frames moved as `metrics` says: the markers on removed frames
    // go (and are returned), the later ones move by the difference.
    MarkerSet Shift(const ChangeMetrics& metrics);
    // Whether a shift as `metrics` says would remove or move any marker.
    bool ShiftTouches(const ChangeMetrics& metrics) const;

    // Puts every marker of `other` in, over any on the same frame.
    void Merge(const MarkerSet& other);

    // A note as typed: it is one line, so a tab or line break becomes a space.
    static std::string OneLine(std::string note);

    bool operator==(const MarkerSet&) const = default;

private:
    Notes m_notes;
};

}  // namespace plix
