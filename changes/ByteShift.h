#pragma once

#include "changes/MovieChange.h"
#include "record/FrameBytes.h"

#include <optional>

namespace plix {

// The ticked bytes of every frame from one on moved down or up by `count`
// frames while the other bytes stay where they are: one player's input
// shifted against the others'. Insert leaves the ticked bytes blank in the
// `count` places it opens, Clone fills them with a copy of the `count`
// frames before them; both add `count` frames at the end, blank in the bytes
// not ticked, so nothing of any player is lost. Delete moves the ticked
// bytes up over `count` frames and leaves them blank in the last `count`;
// the length stays. Only for a movie of whole records (the session checks):
// `frames` is its frame count before, so that the metrics follow from the
// parameters. Markers belong to frames, not players: they stay.
class ByteShift final : public ChangeKind {
public:
    static constexpr std::uint8_t kId = 9;
    static constexpr std::size_t kParamsSize = 14;

    enum class Way : std::uint8_t { Insert, Clone, Delete };

    // `count` places opened before frame `at` (frames + 1 appends).
    static MovieChange Insert(const ByteSelection& bytes, std::int32_t at, std::int32_t count,
                              std::int32_t frames);
    // A copy of frames first..first + count - 1 right after them.
    static MovieChange Clone(const ByteSelection& bytes, std::int32_t first, std::int32_t count,
                             std::int32_t frames);
    // Frames first..first + count - 1 taken out.
    static MovieChange Delete(const ByteSelection& bytes, std::int32_t first, std::int32_t count,
                              std::int32_t frames);
    static std::optional<MovieChange> Decode(std::span<const std::uint8_t> params);

    // `at`: the first frame whose ticked bytes move.
    ByteShift(Way way, const ByteSelection& bytes, std::int32_t at, std::int32_t count, std::int32_t frames)
        : m_way(way), m_bytes(bytes), m_at(at), m_count(count), m_frames(frames)
    {
    }

    std::uint8_t Id() const override { return kId; }
    std::vector<std::uint8_t> Params() const override;
    ChangeRegion Region(std::uint64_t lengthBefore) const override;
    ChangeMetrics Metrics() const override;
    Status After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                 std::span<std::uint8_t> into) const override;
    bool MayChangeMarkers() const override { return false; }
    MarkerSet MarkersAfter(std::span<const std::uint8_t>, MarkerSet before) const override { return before; }
    MarkerSet MarkersBefore(std::span<const std::uint8_t>, MarkerSet after) const override { return after; }

protected:
    Order WriteOrder() const override
    {
        return m_way == Way::Delete ? Order::FrontToBack : Order::BackToFront;
    }

private:
    // The region starts at this frame: a clone's copied frames are in it.
    std::int32_t FirstFrame() const { return m_way == Way::Clone ? m_at - m_count : m_at; }

    Way m_way;
    ByteSelection m_bytes;
    std::int32_t m_at;
    std::int32_t m_count;
    std::int32_t m_frames;
};

}  // namespace plix
