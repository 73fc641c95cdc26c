#pragma once

#include "tests/support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace plix {
class FileChannels;
}

namespace plix::testing {

// What a program stopped in the middle of an Insert of zeros into frames
// first..last leaves behind: the step's old bytes kept in the history under
// `base` with the step marked as being made, and the first `written` bytes
// of the change in the movie that `channels` holds on channel 1. Returns the
// movie's bytes as left.
Bytes CutShortInsert(FileChannels& channels, const std::string& base, std::int32_t first, std::int32_t last,
                     std::size_t written);

}  // namespace plix::testing
