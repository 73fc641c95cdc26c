#pragma once

#include <array>

namespace plix {

// The 24 cells of an input pattern: cells[r][c] is input byte r + 1, bit c;
// true for a held button.
using PatternCells = std::array<std::array<bool, 8>, 3>;

}  // namespace plix
