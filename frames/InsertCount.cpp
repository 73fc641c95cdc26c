/*
 * Words the caption of the Insert Frames box and turns the text typed there into a count.
 */
#include "frames/InsertCount.h"

#include "common/NumberText.h"
#include "frames/TypedNumber.h"

#include <limits>

namespace plix {

std::string FramesMessages::InsertCountCaption(std::int32_t before, std::int32_t frameCount)
{
    // With a frameCount of 100 the caption offers 1 to 2147483547, so that the total stays within
    // 32 bits.
    const std::int64_t most = std::int64_t{std::numeric_limits<std::int32_t>::max()} - frameCount;
    return "&Blank frames to insert before frame " + TrimmedNumberText(before) + " (1 to " +
           TrimmedNumberText(static_cast<double>(most)) + "):";
}

std::optional<std::int32_t> CheckInsertCount(const std::string& text)
{
    // The limit is the same whatever the movie's length; the room named in the caption is not
    // checked here.
    const TypedNumber typed = ReadTypedNumber(text, std::numeric_limits<std::int32_t>::max());
    if (typed.kind != TypedNumber::Kind::Number) return std::nullopt;
    return typed.value;
}

}  // namespace plix
