#include "frames/ButtonEdits.h"

#include "common/NumberText.h"
#include "movie/MovieFile.h"
#include "pattern/PatternButtons.h"

#include <algorithm>
#include <vector>

namespace plix {
namespace {

std::string Number(std::int64_t value)
{
    return TrimmedNumberText(static_cast<double>(value));
}

// The frames read per round when a whole selection has to be looked at.
constexpr std::int32_t kRoundFrames = 1 << 16;

}  // namespace

FrameRun DragRun(std::int32_t from, std::int32_t to, bool everyOther)
{
    const std::int32_t every = everyOther ? 2 : 1;
    if (to >= from) {
        const std::int32_t last = from + (to - from) / every * every;
        return {from, last, every};
    }
    const std::int32_t first = from - (from - to) / every * every;
    return {first, from, every};
}

RecordEdit ButtonEdit(const FrameRun& run, ButtonBit bit, bool held)
{
    RecordEdit edit;
    edit.first = run.first;
    edit.last = run.last;
    edit.every = run.every;
    // A held button is a 0 bit.
    if (held)
        edit.keep[bit.Byte] = static_cast<std::uint8_t>(~bit.Mask());
    else
        edit.set[bit.Byte] = bit.Mask();
    return edit;
}

std::string RunText(const FrameRun& run)
{
    if (run.first == run.last) return "frame " + Number(run.first);
    if (run.every == 1) return "frames " + Number(run.first) + " to " + Number(run.last);
    const std::string nth = run.every == 2 ? "2nd" : run.every == 3 ? "3rd" : Number(run.every) + "th";
    return "every " + nth + " frame of " + Number(run.first) + " to " + Number(run.last);
}

std::string ButtonEditDescription(const FrameRun& run, const FrameColumn& column, bool held)
{
    return std::string(held ? "Hold " : "Release ") + std::string(kButtonCaptions.at(column.Button - 1)) +
           " of player " + Number(column.Player) + " in " + RunText(run);
}

Result<bool> HeldInAll(const FrameRowCache::Reader& reader, std::int32_t first, std::int32_t last,
                       ButtonBit bit)
{
    if (first > last) return false;
    constexpr auto kRecord = static_cast<std::size_t>(MovieFile::FrameRecordSize);
    std::vector<std::uint8_t> buffer;
    for (std::int64_t at = first; at <= last; at += kRoundFrames) {
        const auto frames = static_cast<std::size_t>(std::min<std::int64_t>(kRoundFrames, last - at + 1));
        buffer.assign(frames * kRecord, 0);
        const Result<std::size_t> read = reader(static_cast<std::int32_t>(at), buffer);
        if (!read) return FileError{read.Error()};
        for (std::size_t frame = 0; frame < frames; ++frame)
            if ((buffer[frame * kRecord + static_cast<std::size_t>(bit.Byte)] & bit.Mask()) != 0)
                return false;
    }
    return true;
}

}  // namespace plix
