/*
 * Reads and sets buttons in a frame's inverted bits, and builds a whole frame from a pattern.
 */
#include "record/FrameBytes.h"

namespace plix {

bool IsHeld(const FrameBytes& bytes, ButtonBit at)
{
    return (bytes.at(at.Byte) & at.Mask()) == 0;
}

void SetHeld(FrameBytes& bytes, ButtonBit at, bool held)
{
    std::uint8_t& byte = bytes.at(at.Byte);
    // Bit 2 has mask 0x04: holding it turns 0xFF into 0xFB, releasing it gives 0xFF again.
    byte = static_cast<std::uint8_t>(held ? byte & ~at.Mask() : byte | at.Mask());
}

FrameBytes BuildFrameBytes(const PatternCells& cells)
{
    FrameBytes bytes = kNothingHeld;
    for (int byte = 0; byte < kInputByteCount; ++byte) {
        for (int bit = 0; bit < kBitsPerByte; ++bit) {
            const ButtonBit at{byte, bit};
            SetHeld(bytes, at, CellAt(cells, at));
        }
    }
    return bytes;
}

}  // namespace plix
