#pragma once

#include "changes/FrameShifts.h"
#include "markers/MarkerSet.h"

namespace plix {

// A DeleteFrames (or Truncate) whose frames held markers: the same change
// to the movie, with the markers it removed as its added bytes (in
// MarkerLines' form), so that undo brings them back. Its parameters are
// the deletion's and their size.
class DeleteMarkedFrames final : public ChangeKind {
public:
    static constexpr std::uint8_t kId = 7;
    static constexpr std::size_t kParamsSize = 12;

    DeleteMarkedFrames(std::int32_t first, std::int32_t count, const MarkerSet& removed);
    static std::optional<MovieChange> Decode(std::span<const std::uint8_t> params);

    std::uint8_t Id() const override { return kId; }
    std::vector<std::uint8_t> Params() const override;
    ChangeRegion Region(std::uint64_t lengthBefore) const override { return m_delete.Region(lengthBefore); }
    ChangeMetrics Metrics() const override { return m_delete.Metrics(); }
    std::uint64_t AddedSize() const override { return m_removedSize; }
    Status ReadAdded(std::uint64_t at, std::span<std::uint8_t> into) const override
    {
        return ReadHeld(m_removed, at, into);
    }
    Status After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                 std::span<std::uint8_t> into) const override
    {
        return m_delete.After(region, before, at, into);
    }
    Status Apply(MovieFile& movie, std::uint64_t lengthBefore, const ChunkDone& done) const override
    {
        return m_delete.Apply(movie, lengthBefore, done);
    }
    bool MarkersNeedAdded() const override { return true; }
    // Undone, the markers it removed come back.
    MarkerSet MarkersBefore(std::span<const std::uint8_t> added, MarkerSet after) const override;

private:
    DeleteMarkedFrames(std::int32_t first, std::int32_t count, std::uint32_t removedSize);

    std::int32_t m_first;
    std::int32_t m_count;
    DeleteFrames m_delete;
    std::vector<std::uint8_t> m_removed;
    std::uint32_t m_removedSize;
};

}  // namespace plix
