#include "record/OverwriteRange.h"

#include "common/NumberText.h"
#include "record/FrameRange.h"

#include <utility>

namespace plix {

OverwriteRangeCheck CheckOverwriteRange(const std::string& startText, const std::string& endText,
                                        std::int32_t movieLength)
{
    // The range rules keep the ending frame empty unless both texts are frame
    // numbers; a text that is not one is treated as no range all the same.
    if (!IsPositiveWhole(endText) || !IsPositiveWhole(startText)) return NoRange{};
    const double first = FrameNumberValue(startText);
    const double last = FrameNumberValue(endText);
    const double length = movieLength;

    // The rules make first <= last, so first > length implies last > length;
    // testing both keeps a lagging ending frame from slipping a huge start through.
    if (last > length || first > length) {
        std::string prompt = "This movie is only " + NumberText(length) +
                             " frames - input cannot be inserted beyond that frame";
        if (first > length) return BeyondMovie{std::move(prompt), TrimmedNumberText(length), "1", false};
        return BeyondMovie{std::move(prompt), std::nullopt, TrimmedNumberText(length - first + 1), true};
    }
    return InRange{static_cast<std::int32_t>(first), static_cast<std::int32_t>(last)};
}

}  // namespace plix
