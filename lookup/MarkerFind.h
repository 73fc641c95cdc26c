#pragma once

#include "lookup/FrameFind.h"
#include "markers/MarkerSet.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace plix {

// Finding markers by their notes, as FrameFind finds frames by their input:
// the same outcomes and the same going on from the other end. Only markers
// on frames of the movie count.
namespace MarkerFind {

// Whether `note` contains `text`; the letters A to Z match in either case.
bool NoteContains(std::string_view note, std::string_view text);

// The first marker after `from` in `direction` whose note contains `text`;
// past the last (or first) frame it goes on from the other end, up to `from`
// itself.
FindOutcome Next(const MarkerSet& markers, std::string_view text, std::int32_t frameCount, std::int32_t from,
                 FindDirection direction);

// Every such marker on frames first..last, in order, each given to `found`
// until it returns false; how many were given.
std::int32_t Each(const MarkerSet& markers, std::string_view text, std::int32_t first, std::int32_t last,
                  const std::function<bool(std::int32_t)>& found);

}  // namespace MarkerFind

}  // namespace plix
