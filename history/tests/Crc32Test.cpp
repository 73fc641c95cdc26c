/*
 * Holds Crc32 to known CRC-32 values, then shows that feeding bytes in two pieces gives the
 * one-call result and that a single flipped bit changes it.
 */
#include "history/Crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace plix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The standard fixes this generator's output, so a seed gives the same bytes on every platform.
Bytes Pattern(std::size_t size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

TEST(Crc32, MatchesTheStandardValuesAndIsTheSameInPieces)
{
    const std::string check = "123456789";
    EXPECT_EQ(Crc32::Of({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}), 0xCBF43926u);
    EXPECT_EQ(Crc32::Of({}), 0u);
    EXPECT_EQ(Crc32::Of(Bytes(32, 0)), 0x190A55ADu);
    EXPECT_EQ(Crc32::Of(Bytes(32, 0xFF)), 0xFF6CAB0Bu);

    // Splits at every offset near the eight-byte steps, odd lengths included.
    const Bytes data = Pattern(77, 5);
    const std::uint32_t whole = Crc32::Of(data);
    for (std::size_t split = 0; split <= data.size(); ++split) {
        SCOPED_TRACE(split);
        Crc32 pieces;
        pieces.Update(std::span(data).first(split));
        pieces.Update(std::span(data).subspan(split));
        EXPECT_EQ(pieces.Value(), whole);
    }
    Bytes changed = data;
    // Going by 9 moves the flipped byte one place along within an eight-byte step each time (0, 9,
    // 18, up to 72), so each of the eight places is tried.
    for (std::size_t i = 0; i < data.size(); i += 9) {
        changed[i] ^= 0x01;
        EXPECT_NE(Crc32::Of(changed), whole) << "a flipped bit at " << i << " went unseen";
        changed[i] ^= 0x01;
    }
}

}  // namespace
}  // namespace plix
