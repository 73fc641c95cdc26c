#pragma once

#include "changes/PasteFrames.h"
#include "clip/FrameClip.h"
#include "session/FrameSelection.h"

#include <cstdint>
#include <functional>

namespace plix {

// The players whose fields Copy puts on the clipboard: in the 3-player
// format bytes 1, 2 and 3 are players 1, 2 and 3; in the 2-player one a
// player is copied (all twelve buttons) when a ticked byte holds any of
// them, byte 3 holding both players' X Y Z M.
PlayerSelection CopiedPlayers(const ByteSelection& bytes, bool threePlayer);

// After each round of a Copy's reading (CopiedFrames::Take): how many frames it has read so far; false stops
// it.
using FramesCopied = std::function<bool(std::uint64_t frames)>;

// Where a paste of `clipFrames` frames goes when the selection's range is
// `range` (it may run past the movie's end) and begins in the movie: over or
// merged with the clip's frames from the first selected frame on, or the
// whole range when it is longer (the clip repeats), cut at the movie's end;
// an insert puts the clip's frames in before the first selected frame.
struct PasteTarget {
    std::int32_t first = 1;
    std::int32_t count = 0;
    std::int64_t pastTheEnd = 0;  // frames it would have written after the movie's last
};
PasteTarget PasteTargetOf(const FrameSpan& range, std::int64_t clipFrames, std::int32_t frameCount,
                          PasteMode mode);

}  // namespace plix
