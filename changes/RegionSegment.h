#pragma once

#include "fileio/Result.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace plix {

// Fills the part of `into` (the after-side from `at` on) that falls in
// [from, from + size) with `fill(position, part)`, positions relative to
// `from`: how a kind builds an after-side made of several pieces.
template <typename Fill>
Status FillSegment(std::uint64_t at, std::span<std::uint8_t> into, std::uint64_t from, std::uint64_t size,
                   Fill fill)
{
    const std::uint64_t start = std::max(at, from);
    const std::uint64_t end = std::min(at + into.size(), from + size);
    if (start >= end) return Succeeded();
    return fill(start - from,
                into.subspan(static_cast<std::size_t>(start - at), static_cast<std::size_t>(end - start)));
}

}  // namespace plix
