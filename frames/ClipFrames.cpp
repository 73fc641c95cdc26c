/*
 * Works out which players a copy takes and which frames a paste writes.
 */
#include "frames/ClipFrames.h"

#include "changes/MovieChange.h"

#include <algorithm>

namespace plix {

PlayerSelection CopiedPlayers(const ByteSelection& bytes, bool threePlayer)
{
    if (threePlayer) return {bytes[0], bytes[1], bytes[2]};
    // Byte 3 alone selects both players.
    return {bytes[0] || bytes[2], bytes[1] || bytes[2], false};
}

PasteTarget PasteTargetOf(const FrameSpan& range, std::int64_t clipFrames, std::int32_t frameCount,
                          PasteMode mode)
{
    if (mode == PasteMode::Insert) return {range.first, static_cast<std::int32_t>(clipFrames), 0};
    // With 10 clip frames, range 95 to 100 and a 100-frame movie, 10 are wanted, 6 fit and 4 are
    // past the end.
    const std::int64_t wanted =
        std::max<std::int64_t>(clipFrames, std::int64_t{range.last} - range.first + 1);
    const std::int64_t inMovie = std::int64_t{frameCount} - range.first + 1;
    const std::int64_t written = std::min(wanted, inMovie);
    return {range.first, static_cast<std::int32_t>(written), wanted - written};
}

}  // namespace plix
