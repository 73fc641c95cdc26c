#pragma once

#include "movie/MovieChange.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace plix::ChangeRegistry {

// The change kinds the history can hold, by their codes: how many
// parameter bytes each stores, and the change its parameters make. Nothing
// for an unknown code or parameters no change could have written.
std::optional<std::size_t> ParamsSize(std::uint8_t id);
std::optional<MovieChange> Decode(std::uint8_t id, std::span<const std::uint8_t> params);

}  // namespace plix::ChangeRegistry
