#pragma once

#include "common/MessageTitles.h"

#include <cstdint>
#include <string>

// Titles and texts of the message boxes about the open movie, so the window
// and the logic that asks through Prompter show the very same words.
namespace plix::MovieMessages {

inline constexpr char kInvalidFileText[] = "File is not a valid PXR file";
inline constexpr char kInvalidEntryTitle[] = "Invalid entry";
inline constexpr char kInvalidEntryText[] = "Please enter valid numbers for Starting frame and/or Duration";
inline constexpr char kInvalidFrameRangeTitle[] = "Invalid frame range";
inline constexpr char kWarningTitle[] = "Warning";

// "Error 53 when trying to read file": a failed read, and a failed format write.
std::string ReadFailureText(int code);

// "Error 61 when writing to the file": a failed insertion.
std::string WriteFailureText(int code);

// "Movie Length:  100 frames", the count in the untrimmed number text.
std::string MovieLengthText(std::int32_t frames);

}  // namespace plix::MovieMessages
