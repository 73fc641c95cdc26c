#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plix {

namespace FramesMessages {
inline constexpr const char* kInsertFramesTitle = "Insert Frames";
inline constexpr const char* kInsertCountText = "Please enter a number of frames from 1 to 2147483647";
// The box's caption: where the frames go and how many fit, with its access key.
std::string InsertCountCaption(std::int32_t before, std::int32_t frameCount);
}  // namespace FramesMessages

// How many blank frames the Insert Frames box asks for, from 1 to the
// frame limit (blanks around the number allowed); none when `text` is not
// such a number.
std::optional<std::int32_t> CheckInsertCount(const std::string& text);

}  // namespace plix
