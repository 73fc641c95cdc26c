/*
 * Limits, words and checks the number of copies for cloning a run of frames.
 */
#include "frames/CloneTimes.h"

#include "frames/ButtonEdits.h"
#include "frames/TypedNumber.h"

#include <limits>

namespace plix {

std::int32_t MostCloneTimes(std::int32_t count, std::int32_t frameCount)
{
    // Also keeps the division below from dividing by zero.
    if (count < 1) return 0;
    // Rounded down to whole copies: room for 47 frames takes 2 copies of 20.
    const std::int64_t room = std::int64_t{std::numeric_limits<std::int32_t>::max()} - frameCount;
    return static_cast<std::int32_t>(room / count);
}

std::string CloneTimesCaption(const FrameSpan& frames, std::int32_t most)
{
    return "&Copies of " + RunText({frames.first, frames.last, 1}) + " to insert after " +
           (frames.first == frames.last ? "it" : "them") + " (1 to " + std::to_string(most) + "):";
}

std::string CloneTimesRefusedText(std::int32_t most)
{
    return "Please enter a number of copies from 1 to " + std::to_string(most);
}

std::optional<std::int32_t> CheckCloneTimes(const std::string& text, std::int32_t most)
{
    const TypedNumber typed = ReadTypedNumber(text, most);
    // ReadTypedNumber is given the limit; any kind but Number is refused.
    if (typed.kind != TypedNumber::Kind::Number) return std::nullopt;
    return typed.value;
}

}  // namespace plix
