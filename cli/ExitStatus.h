#pragma once

// The batch tool's exit statuses.
namespace plix::ExitStatus {

inline constexpr int kDone = 0;
// The file or the range was refused, or a write failed.
inline constexpr int kRefused = 1;
// The command line is wrong, and then nothing was opened.
inline constexpr int kBadUsage = 2;

// find and diff answer as grep and diff do: 1 says only "nothing found" or
// "they differ", so every failure of theirs, a failed write among them, is 2.
inline constexpr int kNothingFound = 1;
inline constexpr int kTheyDiffer = 1;
inline constexpr int kTrouble = 2;

}  // namespace plix::ExitStatus
