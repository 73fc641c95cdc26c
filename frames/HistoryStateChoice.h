#pragma once

#include "history/HistoryIndex.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace plix::FramesMessages {

// The title of Compare with History State's box and of its refusals.
inline constexpr const char* kHistoryStateTitle = "Compare with History State";
// The title of Compare with Bookmark's list.
inline constexpr const char* kBookmarkStateTitle = "Compare with Bookmark";

}  // namespace plix::FramesMessages

namespace plix {

// The step typed into Compare with History State's box, by its number in the
// History box (0: the oldest state kept), or the words refusing it.
struct HistoryStateRefusal {
    std::string text;
};
using HistoryStateCheck = std::variant<std::uint64_t, HistoryStateRefusal>;
HistoryStateCheck CheckHistoryState(const std::string& typed, std::span<const StepLink> links);

// The highest step number the history holds; 0 when it holds none.
std::uint64_t LastStepNumber(std::span<const StepLink> links);

// How the comparison names the state it compares with: "step 12".
std::string HistoryStateName(std::uint64_t step);
// And the state a bookmark names: "bookmark "before the boss"".
std::string BookmarkStateName(const std::string& name);

}  // namespace plix
