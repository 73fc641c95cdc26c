#pragma once

#include "changes/MovieChange.h"
#include "history/HistoryIndex.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace plix::ChangeRegistry {

inline constexpr std::size_t kVariableParams = HistoryIndex::kVariableParams;

// The change kinds the history can hold, by their codes: how many
// parameter bytes each stores, and the change its parameters make. Nothing
// for an unknown code or parameters no change could have written.
// Indexed by code: the codes are 0, 1, 2, ... with none left out. A kind
// whose parameters have no fixed length says kVariableParams.
std::span<const std::size_t> ParamsSizes();
std::optional<MovieChange> Decode(std::uint8_t id, std::span<const std::uint8_t> params);

}  // namespace plix::ChangeRegistry
