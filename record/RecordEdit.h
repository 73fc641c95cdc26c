#pragma once

#include "record/FrameBytes.h"

#include <cstdint>

namespace plix {

// A change to frame records: in frames first, first + every, ... up to last,
// input byte b becomes (old & keep[b]) | set[b]. A byte with keep 0xFF and
// set 0 is not touched at all, also past the end of the file.
struct RecordEdit {
    std::int32_t first = 1;
    std::int32_t last = 0;
    std::int32_t every = 1;
    FrameBytes keep{0xFF, 0xFF, 0xFF};
    FrameBytes set{0, 0, 0};

    bool operator==(const RecordEdit&) const = default;
};

}  // namespace plix
