#pragma once

#include "fileio/Result.h"

#include <string>

namespace plix {

class FileChannels;

// A history that does not read, or no longer fits its movie, is never
// repaired: it is moved out of the way, for a look, and the movie starts a
// new one. Only the newest few are kept, so that a movie often changed by
// another program does not fill the disk with them.
namespace DamagedHistory {

// How many set-aside folders of one movie stay; making another removes the oldest.
constexpr int kKeptAside = 3;

// Renames `folder` to "<folder>.damaged-<n>", n one past the highest there.
Status SetAside(FileChannels& channels, const std::string& folder);

// A new, empty folder named as SetAside names them, for the part of a
// history that is moved away while the rest stays; its path.
Result<std::string> MakeAside(FileChannels& channels, const std::string& folder);

}  // namespace DamagedHistory
}  // namespace plix
