#pragma once

#include "fileio/Result.h"

#include <string>

namespace plix {

class FileChannels;

// A history that does not read is never repaired or dropped: it is moved
// out of the way whole, for a look, and the movie starts a new one.
namespace DamagedHistory {

// Renames `folder` to the first free "<folder>.damaged-<n>".
Status SetAside(FileChannels& channels, const std::string& folder);

}  // namespace DamagedHistory
}  // namespace plix
