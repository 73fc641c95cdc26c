#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plix {

// The "Warning" question asked before switching to the 3-player format
// (`to3Player`) or to the 2-player format.
std::string FormatWarningText(bool to3Player);

// The format flag byte `flag` switched to the requested format: only its
// ThreePlayerBit changes. Nothing when the flag already gives that format.
std::optional<std::uint8_t> SwitchedFlag(std::uint8_t flag, bool to3Player);

}  // namespace plix
