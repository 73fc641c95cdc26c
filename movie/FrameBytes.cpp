/*
 * Packs pattern cells into input bytes, one row a byte.
 */
#include "movie/FrameBytes.h"

#include <cstddef>

namespace plix {

FrameBytes BuildFrameBytes(const PatternCells& cells)
{
    FrameBytes bytes{};
    for (std::size_t row = 0; row < cells.size(); ++row) {
        // Starts with every button released; cells 0 and 3 set leave 0xF6.
        unsigned value = 0xFF;
        for (std::size_t bit = 0; bit < cells[row].size(); ++bit)
            if (cells[row][bit]) value &= ~(1u << bit);
        bytes[row] = static_cast<std::uint8_t>(value);
    }
    return bytes;
}

}  // namespace plix
