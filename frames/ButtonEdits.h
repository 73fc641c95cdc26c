#pragma once

#include "fileio/Result.h"
#include "frames/FrameColumns.h"
#include "frames/FrameRowCache.h"
#include "record/MovieFile.h"
#include "record/RecordEdit.h"

#include <cstdint>
#include <functional>
#include <string>

namespace plix {

// Frames first, first + every, ... up to last.
struct FrameRun {
    std::int32_t first = 1;
    std::int32_t last = 0;
    std::int32_t every = 1;
};

// Holds (`held`) or releases one button in the frames of `run`; every other
// bit of those records stays.
RecordEdit ButtonEdit(const FrameRun& run, ButtonBit bit, bool held);

// The step's name in the undo history: "Hold A of player 1 in frame 1000",
// "Release > of player 1 in frames 1000 to 1499", "Hold A of player 2 in
// every 2nd frame of 1000 to 1038".
std::string ButtonEditDescription(const FrameRun& run, const FrameColumn& column, bool held);

// "frame 7", "frames 1000 to 1499", "every 2nd frame of 1000 to 1038".
std::string RunText(const FrameRun& run);

// The frames a header click reads per round, 4 MiB of records, while it
// looks whether the button is held in the whole selection.
inline constexpr auto kHeldInAllRoundFrames =
    static_cast<std::int32_t>((4 << 20) / MovieFile::FrameRecordSize);

// After each round of HeldInAll: how many frames it has looked at so far;
// false stops it.
using FramesLooked = std::function<bool(std::uint64_t frames)>;

// Whether the button is held in every frame first..last, reading the movie
// in rounds of kHeldInAllRoundFrames and stopping at the first frame where it
// is not; kCancelled when `looked` stopped it.
Result<bool> HeldInAll(const FrameRowCache::Reader& reader, std::int32_t first, std::int32_t last,
                       ButtonBit bit, const FramesLooked& looked = {});

// What a header click shows while it reads to decide: "Hold or release A of
// player 1 in frames 1000 to 1499".
std::string HoldOrReleaseDescription(const FrameRun& run, const FrameColumn& column);

}  // namespace plix
