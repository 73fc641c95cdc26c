#pragma once

#include "clip/ClipSource.h"
#include "clip/FrameLines.h"
#include "frames/ClipFrames.h"
#include "frames/FrameRowCache.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plix {

// Frames as Copy took them: their records, 3 bytes a frame, read when
// copied, so that a later change of the movie leaves the clip as it was.
// Their text, the lines `show` prints, is made only when it is asked for;
// a paste in this program reads the frames from the records.
class CopiedFrames final : public ClipSource {
public:
    // Frames first..last of a movie of `frameCount` frames, the fields of
    // `players`, read through `reader` a round at a time; kCancelled when
    // `copied` stopped it.
    static Result<std::shared_ptr<const CopiedFrames>> Take(const FrameRowCache::Reader& reader,
                                                            std::int32_t first, std::int32_t last,
                                                            std::int32_t frameCount, bool threePlayer,
                                                            const PlayerSelection& players,
                                                            const FramesCopied& copied = {});

    // The clip's text: the copied frames' lines as `show` prints them.
    std::string Text() const;
    // The frames as reading Text() would give them.
    Status Read(std::int64_t first, std::span<ClipFrame> into) const override;
    std::size_t RecordBytes() const { return m_records.size(); }

private:
    CopiedFrames(const ClipShape& shape, std::int32_t first, const FrameLines& lines,
                 const std::array<std::array<ClipFrame, 256>, 3>& held, std::vector<std::uint8_t> records);

    std::int32_t m_first;
    FrameLines m_lines;
    // For each input byte and each of its values, the buttons it holds in
    // each field, as the clip's reader reads them from the fields text: a
    // frame's are the three or-ed.
    std::array<std::array<ClipFrame, 256>, 3> m_held{};
    std::vector<std::uint8_t> m_records;
};

}  // namespace plix
