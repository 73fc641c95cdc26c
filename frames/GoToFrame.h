#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace plix {

// The messages of the Frames window.
namespace FramesMessages {
inline constexpr const char* kGoToTitle = "Go to Frame";
// Shown once when rows of the grid cannot be read, until they read again.
std::string UnreadableText(int code);
// Shown once when the file ends before frames it held when it was opened.
inline constexpr const char* kCutShortText =
    "The movie file is shorter than when it was opened: another program may have cut it short. The frames "
    "past its end are shown as unreadable.";
}  // namespace FramesMessages

// A frame to go to, or the message saying why the text names none.
struct GoToRefusal {
    std::string text;
};
using GoToCheck = std::variant<std::int32_t, GoToRefusal>;

// `text` as typed into the Go to frame box (blanks around it allowed),
// against a movie of `frameCount` frames.
GoToCheck CheckGoToFrame(const std::string& text, std::int32_t frameCount);

}  // namespace plix
