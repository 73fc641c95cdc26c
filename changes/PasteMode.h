#pragma once

#include <cstdint>

namespace plix {

// How pasted frames meet the frames there: written over them, merged with
// them (a button ends held where the clip or the frame holds it), or put in
// before them as new frames.
enum class PasteMode : std::uint8_t { Overwrite = 0, Merge = 1, Insert = 2 };

}  // namespace plix
