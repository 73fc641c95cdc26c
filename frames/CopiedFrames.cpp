/*
 * Keeps a copied range as raw records and turns them into text or clip frames on request. Take
 * reads the records in rounds, then builds a table of what each byte value holds by printing it
 * with FrameLines and reading the line back. Read only looks values up in that table, while Text
 * prints the records through the same FrameLines. Take hands the object out as const, so records
 * and table stay as they were when copied.
 */
#include "frames/CopiedFrames.h"

#include "record/FrameBytes.h"
#include "record/MovieFile.h"

#include <algorithm>
#include <cassert>
#include <optional>

namespace plix {
namespace {

// Frames read at a time while copying, so that Copy shows its progress and may be stopped.
constexpr std::int32_t kRoundFrames = 4096;

}  // namespace

// The base class is initialised before the members, so it takes the frame count from `records`
// while they are still there to be moved into m_records.
CopiedFrames::CopiedFrames(const ClipShape& shape, std::int32_t first, const FrameLines& lines,
                           const std::array<std::array<ClipFrame, 256>, 3>& held,
                           std::vector<std::uint8_t> records)
    : ClipSource(shape, static_cast<std::int64_t>(records.size() / MovieFile::FrameRecordSize)),
      m_first(first),
      m_lines(lines),
      m_held(held),
      m_records(std::move(records))
{
}

Result<std::shared_ptr<const CopiedFrames>> CopiedFrames::Take(const FrameRowCache::Reader& reader,
                                                               std::int32_t first, std::int32_t last,
                                                               std::int32_t frameCount, bool threePlayer,
                                                               const PlayerSelection& players,
                                                               const FramesCopied& copied)
{
    // Worked out in 64 bits so that the ends of the 32-bit range cannot overflow. A `last` before
    // `first` gives zero frames: the loop is skipped and the clip is empty.
    const auto frames = static_cast<std::size_t>(std::max<std::int64_t>(0, std::int64_t{last} - first + 1));
    std::vector<std::uint8_t> records(frames * MovieFile::FrameRecordSize);
    for (std::size_t done = 0; done < frames;) {
        // The last round takes what is left: 10000 frames are read as 4096, 4096 and 1808.
        const std::size_t round = std::min<std::size_t>(kRoundFrames, frames - done);
        const Result<std::size_t> read =
            reader(static_cast<std::int32_t>(first + static_cast<std::int64_t>(done)),
                   std::span(records).subspan(done * MovieFile::FrameRecordSize,
                                              round * MovieFile::FrameRecordSize));
        if (!read) return FileError{read.Error()};
        done += round;
        // `copied` gets the total so far, not the size of the round, and is asked after the last
        // round too, so a stop at that point still cancels the copy.
        if (copied && !copied(done)) return FileError{kCancelled};
    }
    // What a byte's value holds is read back from its fields' text, so that
    // a paste of the records and one of the text cannot differ.
    const FrameLines lines(threePlayer, frameCount, players);
    std::array<std::array<ClipFrame, 256>, 3> held{};
    ClipShape shape;
    for (std::size_t byte = 0; byte < 3; ++byte)
        for (std::size_t value = 0; value < 256; ++value) {
            // Only one byte departs from kNothingHeld, so the line shows what that value holds by
            // itself. This is what lets Read or the entries of the three bytes together.
            FrameBytes record = kNothingHeld;
            record[byte] = static_cast<std::uint8_t>(value);
            std::string line;
            lines.Append(line, first, record);
            line.pop_back();
            FrameClipReader fields;
            const std::optional<ClipFrame> frame = fields.Read(line);
            assert(frame);
            // Where assert is compiled out, a line that did not read counts as an empty ClipFrame.
            held[byte][value] = frame.value_or(ClipFrame{});
            shape = fields.Shape();
        }
    return std::shared_ptr<const CopiedFrames>(
        new CopiedFrames(shape, first, lines, held, std::move(records)));
}

std::string CopiedFrames::Text() const
{
    std::string text;
    m_lines.AppendFrames(text, m_first, m_records);
    return text;
}

Status CopiedFrames::Read(std::int64_t first, std::span<ClipFrame> into) const
{
    // `first` counts from 0 within the copied frames, unlike m_first, which is a frame number of
    // the movie. The caller must keep `first` plus the size of `into` within the frames copied.
    const std::uint8_t* record =
        m_records.data() + static_cast<std::size_t>(first) * MovieFile::FrameRecordSize;
    for (ClipFrame& frame : into) {
        for (std::size_t field = 0; field < frame.held.size(); ++field)
            frame.held[field] = static_cast<std::uint16_t>(m_held[0][record[0]].held[field] |
                                                           m_held[1][record[1]].held[field] |
                                                           m_held[2][record[2]].held[field]);
        record += MovieFile::FrameRecordSize;
    }
    return Succeeded();
}

}  // namespace plix
