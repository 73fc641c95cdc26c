#pragma once

#include "changes/MovieChange.h"

#include <optional>
#include <string>

namespace plix {

// A marker set, removed or given another note at one frame: it touches no
// byte of the movie (its region is empty at the file's end). The notes
// before and after are its added bytes, kept by the history in the step's
// data file; a change read back from the history knows only their sizes.
class MarkerChange final : public ChangeKind {
public:
    static constexpr std::uint8_t kId = 6;
    static constexpr std::size_t kParamsSize = 12;

    // `before` and `after` are the notes at `frame`, none for no marker.
    static MovieChange Make(std::int32_t frame, std::optional<std::string> before,
                            std::optional<std::string> after);
    static std::optional<MovieChange> Decode(std::span<const std::uint8_t> params);

    std::int32_t Frame() const { return m_frame; }
    // The marker's note before (after) the change out of its added bytes;
    // none for no marker.
    std::optional<std::string> NoteBefore(std::span<const std::uint8_t> added) const;
    std::optional<std::string> NoteAfter(std::span<const std::uint8_t> added) const;

    std::uint8_t Id() const override { return kId; }
    std::vector<std::uint8_t> Params() const override;
    ChangeRegion Region(std::uint64_t lengthBefore) const override;
    ChangeMetrics Metrics() const override;
    std::uint64_t AddedSize() const override;
    Status ReadAdded(std::uint64_t at, std::span<std::uint8_t> into) const override
    {
        return ReadHeld(m_added, at, into);
    }
    Status After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                 std::span<std::uint8_t> into) const override;
    Status Apply(MovieFile& movie, std::uint64_t lengthBefore, const ChunkDone& done) const override;
    bool MayChangeMarkers() const override { return true; }
    bool MarkersNeedAdded() const override { return true; }
    MarkerSet MarkersAfter(std::span<const std::uint8_t> added, MarkerSet before) const override;
    MarkerSet MarkersBefore(std::span<const std::uint8_t> added, MarkerSet after) const override;

    // A size that stands for no marker.
    static constexpr std::int32_t kNone = -1;

    MarkerChange(std::int32_t frame, std::int32_t beforeSize, std::int32_t afterSize,
                 std::vector<std::uint8_t> added)
        : m_frame(frame), m_beforeSize(beforeSize), m_afterSize(afterSize), m_added(std::move(added))
    {
    }

private:
    std::optional<std::string> Note(std::span<const std::uint8_t> added, std::size_t at,
                                    std::int32_t size) const;

    std::int32_t m_frame;
    std::int32_t m_beforeSize;
    std::int32_t m_afterSize;
    std::vector<std::uint8_t> m_added;
};

}  // namespace plix
