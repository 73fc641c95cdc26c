#pragma once

#include "movie/MarkerSet.h"
#include "movie/MovieChange.h"

#include <span>

namespace plix {

// How a step of the history moves the movie's markers, in either direction:
// a marker change sets or removes its one marker, a change that moves frames
// takes the markers with them (those on deleted frames go, and a deletion
// that removed some keeps them to put back), every other change leaves them.
namespace MarkerSteps {

// Whether working it out needs the change's added bytes (a marker's notes,
// the markers a deletion removed); the others' added bytes are movie bytes.
bool NeedsAdded(const ChangeKind& kind);

// The markers on the after-side from those on the before-side, and back.
MarkerSet After(const ChangeKind& kind, std::span<const std::uint8_t> added, MarkerSet before);
MarkerSet Before(const ChangeKind& kind, std::span<const std::uint8_t> added, MarkerSet after);

}  // namespace MarkerSteps

}  // namespace plix
