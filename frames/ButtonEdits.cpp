/*
 * Turns a button change over a run of frames into a record edit and into the words shown for it,
 * and finds out whether a button is held in a whole range. The descriptions share RunText for the
 * frames and the caption table for the button. HeldInAll reads the movie through the caller's
 * reader, round by round, so a long range needs just one buffer.
 */
#include "frames/ButtonEdits.h"

#include "changes/ButtonCycle.h"
#include "changes/MovieChange.h"
#include "common/NumberText.h"
#include "record/MovieFile.h"
#include "record/PatternButtons.h"

#include <algorithm>
#include <memory>

namespace plix {
namespace {

std::string Number(std::int64_t value)
{
    return TrimmedNumberText(static_cast<double>(value));
}

}  // namespace

RecordEdit ButtonEdit(const FrameRun& run, ButtonBit bit, bool held)
{
    return CycleRunEdit({run.first, run.last, run.every, held}, bit);
}

std::string RunText(const FrameRun& run)
{
    // Tested before the stride, so a run of one frame reads "frame 7" whatever `every` is.
    if (run.first == run.last) return "frame " + Number(run.first);
    if (run.every == 1) return "frames " + Number(run.first) + " to " + Number(run.last);
    const std::string nth = run.every == 2 ? "2nd" : run.every == 3 ? "3rd" : Number(run.every) + "th";
    return "every " + nth + " frame of " + Number(run.first) + " to " + Number(run.last);
}

std::string ButtonEditDescription(const FrameRun& run, const FrameColumn& column, bool held)
{
    // Button counts from 1 and the captions from 0.
    return std::string(held ? "Hold " : "Release ") + std::string(kButtonCaptions.at(column.Button - 1)) +
           " of player " + Number(column.Player) + " in " + RunText(run);
}

std::string HoldOrReleaseDescription(const FrameRun& run, const FrameColumn& column)
{
    return "Hold or release " + std::string(kButtonCaptions.at(column.Button - 1)) + " of player " +
           Number(column.Player) + " in " + RunText(run);
}

Result<bool> HeldInAll(const FrameRowCache::Reader& reader, std::int32_t first, std::int32_t last,
                       ButtonBit bit, const FramesLooked& looked)
{
    // An empty range counts as not held.
    if (first > last) return false;
    constexpr auto kRecord = static_cast<std::size_t>(MovieFile::FrameRecordSize);
    const auto total = static_cast<std::uint64_t>(std::int64_t{last} - first + 1);
    // A short range gets a buffer of its own size: 10 frames take 10 records, not 4 MiB.
    const auto roundFrames = static_cast<std::size_t>(std::min<std::uint64_t>(kHeldInAllRoundFrames, total));
    // Each read fills what it reads; nothing is cleared between rounds.
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(roundFrames * kRecord);
    const auto byte = static_cast<std::size_t>(bit.Byte);
    const std::uint8_t mask = bit.Mask();
    for (std::uint64_t done = 0; done < total;) {
        const auto frames = static_cast<std::size_t>(std::min<std::uint64_t>(roundFrames, total - done));
        const std::span<std::uint8_t> into(buffer.get(), frames * kRecord);
        const Result<std::size_t> read = reader(static_cast<std::int32_t>(first + done), into);
        if (!read) return FileError{read.Error()};
        // A held button is a 0 bit.
        const std::uint8_t* records = into.data();
        // Steps a whole record at a time from the button's byte, so the other bytes are never
        // looked at.
        for (std::size_t at = byte; at < into.size(); at += kRecord)
            if ((records[at] & mask) != 0) return false;
        // Counted before the callback, which also runs after the last round: a false there gives
        // kCancelled even if every frame held the button.
        done += frames;
        if (looked && !looked(done)) return FileError{kCancelled};
    }
    return true;
}

}  // namespace plix
