#pragma once

#include "session/FrameSelection.h"

#include <cstdint>
#include <optional>
#include <string>

namespace plix {

namespace FramesMessages {
inline constexpr const char* kCloneTimesTitle = "Clone Frames";
}  // namespace FramesMessages

// How many copies of `count` frames a movie of `frameCount` frames has room
// for under the frame limit; 0 when not one.
std::int32_t MostCloneTimes(std::int32_t count, std::int32_t frameCount);

// The caption of the Clone Frames Number of Times box: "&Copies of frames
// 10 to 20 to insert after them (1 to 195225786):".
std::string CloneTimesCaption(const FrameSpan& frames, std::int32_t most);

// What the box says of a number it does not take: "Please enter a number of
// copies from 1 to 195225786".
std::string CloneTimesRefusedText(std::int32_t most);

// The copies typed, from 1 to `most` (blanks around allowed); none otherwise.
std::optional<std::int32_t> CheckCloneTimes(const std::string& text, std::int32_t most);

}  // namespace plix
