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
