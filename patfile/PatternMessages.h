#pragma once

#include <cstdint>
#include <string>

// Titles and texts of the message boxes about pattern files.
namespace plix::PatternMessages {

inline constexpr char kInvalidPatternText[] = "File is not a valid Plix PAT file";
inline constexpr char kReadErrorText[] = "Error reading from file";
inline constexpr char kWriteErrorText[] = "Error writing to file";
inline constexpr char kInconsistentFormatTitle[] = "Inconsistent format";

// "This pattern is for use with 3-player format.\r\nDo you want to change to this format?"
std::string FormatQuestion(std::uint8_t formatByte);

}  // namespace plix::PatternMessages
