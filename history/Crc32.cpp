/*
 * Update folds bytes into the running CRC state, eight at a time through the tables and then
 * singly for the rest.
 */
#include "history/Crc32.h"

#include <array>
#include <cstddef>

namespace plix {
namespace {

using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

// Table k gives the effect of a byte followed by k zero bytes, so eight
// bytes are folded in with eight independent look-ups.
constexpr Tables MakeTables()
{
    Tables tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i;
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        tables[0][i] = crc;
    }
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFFu];
    return tables;
}

constexpr Tables kTables = MakeTables();

std::uint32_t LoadLittle32(const std::uint8_t* p)
{
    // Assembled byte by byte, so neither the alignment of p nor the machine's byte order matters.
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

}  // namespace

void Crc32::Update(std::span<const std::uint8_t> bytes)
{
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    std::uint32_t crc = m_state;
    for (; left >= 8; p += 8, left -= 8) {
        // The state is 32 bits wide, so it mixes with the first four bytes only. The first byte
        // has seven more after it in the step and therefore uses table 7.
        const std::uint32_t one = LoadLittle32(p) ^ crc;
        const std::uint32_t two = LoadLittle32(p + 4);
        crc = kTables[7][one & 0xFFu] ^ kTables[6][(one >> 8) & 0xFFu] ^ kTables[5][(one >> 16) & 0xFFu] ^
              kTables[4][one >> 24] ^ kTables[3][two & 0xFFu] ^ kTables[2][(two >> 8) & 0xFFu] ^
              kTables[1][(two >> 16) & 0xFFu] ^ kTables[0][two >> 24];
    }
    for (; left > 0; ++p, --left) crc = kTables[0][(crc ^ *p) & 0xFFu] ^ (crc >> 8);
    // Kept without the final inversion, so that the next Update can carry on from it.
    m_state = crc;
}

}  // namespace plix
