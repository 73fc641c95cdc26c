#pragma once

#include "lookup/FrameFind.h"

#include <array>
#include <cstdint>
#include <string>

namespace plix {

namespace FramesMessages {
inline constexpr const char* kFindTitle = "Find";
// Nothing in the movie is what the search looks for.
std::string NotFoundText(const FindTarget& target);
// The line under the grid after a search found `frame`, saying when it went
// on from the other end of the movie.
std::string FoundText(const FindTarget& target, const FindOutcome& found, FindDirection direction);
// What a line adds when a search in `direction` passed the movie's end (or start) and went on from the other.
std::string WentOnText(FindDirection direction);
}  // namespace FramesMessages

// The Find box's choices of what to find, in FindKind's order.
inline constexpr std::array<const char*, 6> kFindKindCaptions = {"Held",
                                                                 "Released",
                                                                 "Pressed (released the frame before)",
                                                                 "Let go (held the frame before)",
                                                                 "Any change from the frame before",
                                                                 "A marker whose note contains"};

}  // namespace plix
