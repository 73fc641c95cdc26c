#pragma once

#include "markers/MarkerSet.h"
#include "session/FrameSelection.h"
#include "session/MovieObserver.h"

#include <cstdint>
#include <optional>

namespace plix {

// What Select Between Markers highlights: from the marker at or before
// `frame` (the movie's first frame where there is none) to the frame
// before the next marker after it (the movie's last where there is none).
FrameSpan BetweenMarkers(const MarkerSet& markers, std::int32_t frame, std::int32_t frameCount);

// The rows a finished change, undo or redo wrote, as the grid marks them
// and Reselect Last Change highlights them: the frames changed in place,
// or those a shift put in; none for a format change or one that put no
// frame in.
std::optional<FrameSpan> RowsWritten(const ChangeNotice& notice);

}  // namespace plix
