#pragma once

#include "changes/MovieChange.h"

#include <cstdint>
#include <optional>
#include <string>

namespace plix {

// One change of a movie as its history keeps it: enough to take it back
// (the bytes its region held) and to make it again (the change).
struct HistoryStep {
    std::string description;  // "Insert into frames 10 to 14", "2-Player format"
    MovieChange change;
    std::uint64_t lengthBefore = 0;  // the movie file's length before the change
    std::uint64_t oldOffset = 0;     // where in the movie the kept old bytes start
    std::uint64_t oldSize = 0;       // how many old bytes are kept (those inside the file)
    // When it was made, in milliseconds since the epoch (UTC); unknown for
    // steps kept before the history held times.
    std::optional<std::int64_t> madeMs = std::nullopt;

    ChangeRegion Region() const { return change->Region(lengthBefore); }
    // What its data file holds: the old bytes, then the change's added ones.
    std::uint64_t KeptSize() const { return oldSize + change->AddedSize(); }
    std::uint64_t LengthAfter() const { return Region().LengthAfter(lengthBefore); }

    bool operator==(const HistoryStep&) const = default;
};

}  // namespace plix
