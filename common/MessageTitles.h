#pragma once

// Titles that message boxes of several commands share.
namespace plix::MessageTitles {

inline constexpr char kFileIoError[] = "File I/O Error";
inline constexpr char kInvalidFile[] = "Invalid File";

}  // namespace plix::MessageTitles
