#include "frames/ClipFrames.h"

#include "changes/MovieChange.h"
#include "clip/FrameLines.h"

#include <algorithm>
#include <array>
#include <vector>

namespace plix {
namespace {

// Frames read at a time while copying, so a long selection takes little memory besides its text.
constexpr std::int32_t kRoundFrames = 4096;

}  // namespace

PlayerSelection CopiedPlayers(const ByteSelection& bytes, bool threePlayer)
{
    if (threePlayer) return {bytes[0], bytes[1], bytes[2]};
    return {bytes[0] || bytes[2], bytes[1] || bytes[2], false};
}

Result<std::string> ClipText(const FrameRowCache::Reader& reader, std::int32_t first, std::int32_t last,
                             std::int32_t frameCount, bool threePlayer, const PlayerSelection& players,
                             const FramesCopied& copied)
{
    const FrameLines lines(threePlayer, frameCount, players);
    std::string text;
    std::vector<std::uint8_t> records;
    for (std::int64_t from = first; from <= last; from += kRoundFrames) {
        const auto frames = static_cast<std::int32_t>(std::min<std::int64_t>(kRoundFrames, last - from + 1));
        records.assign(static_cast<std::size_t>(3 * frames), 0);
        const Result<std::size_t> read = reader(static_cast<std::int32_t>(from), records);
        if (!read) return FileError{read.Error()};
        lines.AppendFrames(text, from, records);
        if (copied && !copied(static_cast<std::uint64_t>(from - first + frames)))
            return FileError{kCancelled};
    }
    return text;
}

PasteTarget PasteTargetOf(const FrameSpan& range, std::int64_t clipFrames, std::int32_t frameCount,
                          PasteMode mode)
{
    if (mode == PasteMode::Insert) return {range.first, static_cast<std::int32_t>(clipFrames), 0};
    const std::int64_t wanted =
        std::max<std::int64_t>(clipFrames, std::int64_t{range.last} - range.first + 1);
    const std::int64_t inMovie = std::int64_t{frameCount} - range.first + 1;
    const std::int64_t written = std::min(wanted, inMovie);
    return {range.first, static_cast<std::int32_t>(written), wanted - written};
}

}  // namespace plix
