#pragma once

// The batch tool's exit statuses.
namespace plix::ExitStatus {

inline constexpr int kDone = 0;
// The file or the range was refused, or a write failed.
inline constexpr int kRefused = 1;
// The command line is wrong, and then nothing was opened.
inline constexpr int kBadUsage = 2;

}  // namespace plix::ExitStatus
