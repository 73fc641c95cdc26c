/*
 * Holds both values of a single byte, so its two parameter bytes are enough to tell either side of
 * the change. Params writes the old value first and Decode reads it first; the two must keep the
 * same order, or a stored step would come back reversed.
 */
#pragma once

#include "changes/MovieChange.h"

#include <optional>

namespace plix {

// The format flag byte going from `before` to `after`.
class FlagChange final : public ChangeKind {
public:
    static constexpr std::uint8_t kId = 1;
    static constexpr std::size_t kParamsSize = 2;

    FlagChange(std::uint8_t before, std::uint8_t after) : m_before(before), m_after(after) {}
    static MovieChange Make(std::uint8_t before, std::uint8_t after);
    static std::optional<MovieChange> Decode(std::span<const std::uint8_t> params);

    std::uint8_t Id() const override { return kId; }
    std::vector<std::uint8_t> Params() const override { return {m_before, m_after}; }
    ChangeRegion Region(std::uint64_t lengthBefore) const override;
    ChangeMetrics Metrics() const override;
    Status After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                 std::span<std::uint8_t> into) const override;
    Status Apply(MovieFile& movie, std::uint64_t lengthBefore, const ChunkDone& done) const override;
    // Both sides are known from the start, so there is a value whichever is asked for.
    std::optional<std::uint8_t> FlagOn(bool after) const override { return after ? m_after : m_before; }

private:
    std::uint8_t m_before;
    std::uint8_t m_after;
};

}  // namespace plix
