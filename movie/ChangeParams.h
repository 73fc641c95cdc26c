#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace plix::ChangeParams {

// A change kind's parameters as the history stores them: little-endian
// fields one after another.
void PutI32(std::vector<std::uint8_t>& out, std::int32_t value);
std::int32_t I32At(std::span<const std::uint8_t> params, std::size_t at);

}  // namespace plix::ChangeParams
