#pragma once

#include "lookup/FrameFind.h"

#include <array>
#include <cstdint>
#include <string>

namespace plix {

namespace FramesMessages {
inline constexpr const char* kFindTitle = "Find";
// The line under the grid after Cancel stopped a search.
inline constexpr const char* kFindCancelledText =
    "The search was cancelled; the keyboard stays where it was.";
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

// A button (1..12) as the Find box lists it: its name, and its letter where
// that differs ("Up (U)", "A").
std::string FindButtonCaption(int button);

}  // namespace plix
