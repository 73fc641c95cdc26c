#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace plix {

// The ending frame field is empty: there is no usable range.
struct NoRange {};

// The range runs past the movie's last frame. The window shows `prompt`, then
// sets the starting frame text (when given) and the duration text, in that
// order, and moves the focus to the duration field when asked.
struct BeyondMovie {
    std::string prompt;
    std::optional<std::string> startText;
    std::string durationText;
    bool focusDuration = false;
};

// Frames first..last of the movie, both valid 32-bit frame numbers.
struct InRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
};

using OverwriteRangeCheck = std::variant<NoRange, BeyondMovie, InRange>;

// Tests the range fields against a movie of `movieLength` frames. The numbers
// are compared as doubles, so any frame-number text, however long, is refused
// past the movie's end instead of overflowing.
OverwriteRangeCheck CheckOverwriteRange(const std::string& startText, const std::string& endText,
                                        std::int32_t movieLength);

}  // namespace plix
