#pragma once

#include "changes/MovieChange.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace plix {

// Several changes made in order as one step: one history entry, one Undo,
// one notification, crash-safe as one. Its region runs from the first byte
// any part touches; a part that changes the length takes it to the end of
// the file. Its after-side is each part's after-side built on the one
// before, and its added bytes are the parts' in order. Its parameters hold
// every part's kind and parameters, so a step read back knows its parts.
class CompoundChange final : public ChangeKind {
public:
    static constexpr std::uint8_t kId = 8;
    // Its parameters have no fixed length: the history keeps how many.
    static constexpr std::size_t kParamsSize = SIZE_MAX;
    // Parts within parts would only hide the order; a longer list is no
    // step anyone makes at once.
    static constexpr std::size_t kMaxParts = 1000;

    // The parts as one change, a compound part's own parts taken in its
    // place; a single change stays itself. Nothing when there are none or
    // too many.
    static std::optional<MovieChange> Make(std::span<const MovieChange> parts);
    static std::optional<MovieChange> Decode(std::span<const std::uint8_t> params);

    const std::vector<MovieChange>& Parts() const { return m_parts; }

    std::uint8_t Id() const override { return kId; }
    std::vector<std::uint8_t> Params() const override;
    ChangeRegion Region(std::uint64_t lengthBefore) const override;
    // What every part changed together, as one stretch: views that follow
    // it see no frame as unchanged that a part changed.
    ChangeMetrics Metrics() const override;
    std::vector<ChangeMetrics> PartMetrics() const override;
    std::uint64_t AddedSize() const override;
    Status ReadAdded(std::uint64_t at, std::span<std::uint8_t> into) const override;
    Status After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                 std::span<std::uint8_t> into) const override;
    // Each part in place in turn, as each would be made alone.
    Status Apply(MovieFile& movie, std::uint64_t lengthBefore, const ChunkDone& done) const override;
    bool MayChangeMarkers() const override;
    bool MarkersNeedAdded() const override;
    MarkerSet MarkersAfter(std::span<const std::uint8_t> added, MarkerSet before) const override;
    MarkerSet MarkersBefore(std::span<const std::uint8_t> added, MarkerSet after) const override;
    std::optional<std::uint8_t> FlagOn(bool after) const override;

    explicit CompoundChange(std::vector<MovieChange> parts);

private:
    // Where part `index` starts among the added bytes.
    std::uint64_t AddedOffset(std::size_t index) const;
    // The part's slice of `added`, empty when the part needs none.
    std::span<const std::uint8_t> AddedOf(std::size_t index, std::span<const std::uint8_t> added) const;

    std::vector<MovieChange> m_parts;
};

}  // namespace plix
