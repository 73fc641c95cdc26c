/*
 * Stores 32-bit integers as four bytes, lowest first, and reads them back the same whatever the
 * machine's byte order.
 */
#include "movie/ChangeParams.h"

namespace plix::ChangeParams {

void PutI32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    // Unsigned bits keep negatives exact: -2 becomes FE FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

std::int32_t I32At(std::span<const std::uint8_t> params, std::size_t at)
{
    // The caller makes sure that four bytes exist from `at`; nothing is checked here.
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) bits |= std::uint32_t{params[at + i]} << (8 * i);
    return static_cast<std::int32_t>(bits);
}

}  // namespace plix::ChangeParams
