#pragma once

#include <cstdint>
#include <span>

namespace plix {

// CRC-32 (the polynomial of zip and PNG), eight bytes a step, for checking
// the undo history's files. Fed in pieces it gives what one call would.
class Crc32 {
public:
    void Update(std::span<const std::uint8_t> bytes);
    std::uint32_t Value() const { return ~m_state; }

    static std::uint32_t Of(std::span<const std::uint8_t> bytes)
    {
        Crc32 crc;
        crc.Update(bytes);
        return crc.Value();
    }

private:
    std::uint32_t m_state = 0xFFFFFFFFu;
};

}  // namespace plix
