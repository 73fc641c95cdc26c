/*
 * Checks a typed step number against the links of the history and gives the step or a refusal
 * text, going from empty text to non-digits, then zero, then range and presence in the tree.
 * Beside it stand the highest step number and the wording for steps and bookmarks.
 */
#include "frames/HistoryStateChoice.h"

#include "frames/TypedNumber.h"
#include "history/StepTree.h"

#include <algorithm>
#include <limits>

namespace plix {

HistoryStateCheck CheckHistoryState(const std::string& typed, std::span<const StepLink> links)
{
    const TypedNumber number = ReadTypedNumber(typed, std::numeric_limits<std::int32_t>::max());
    if (number.kind == TypedNumber::Kind::Empty) return HistoryStateRefusal{"Type the number of a step."};
    if (number.kind == TypedNumber::Kind::NotDigits)
        return HistoryStateRefusal{"\"" + number.typed + "\" is not the number of a step."};
    // The boxes' numbers start at 1; here 0 is the oldest state kept.
    if (number.digits == "0") return std::uint64_t{0};
    const auto step = static_cast<std::uint64_t>(number.value);
    // The kind is tested first, so a number over the limit is refused without its value being
    // looked up.
    if (number.kind != TypedNumber::Kind::Number || !StepTree(links).PositionOf(step))
        return HistoryStateRefusal{"The history has no step " + number.digits + "."};
    return step;
}

std::uint64_t LastStepNumber(std::span<const StepLink> links)
{
    // Stays 0 when there are no links.
    std::uint64_t last = 0;
    for (const StepLink& link : links) last = std::max(last, link.number);
    return last;
}

std::string HistoryStateName(std::uint64_t step)
{
    return "step " + std::to_string(step);
}

std::string BookmarkStateName(const std::string& name)
{
    return "bookmark \"" + name + "\"";
}

}  // namespace plix
