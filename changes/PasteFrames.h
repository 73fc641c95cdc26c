#pragma once

#include "changes/ClipPlacement.h"
#include "changes/MovieChange.h"
#include "changes/PasteMode.h"
#include "clip/ClipSource.h"
#include "record/FrameBytes.h"

#include <memory>
#include <optional>
#include <vector>

namespace plix {

// `count` frames from frame `first` on take the clip's frames in turn as
// records (the clip repeats when it is shorter); inserted ones go before
// `first`. The ticked players' bits the clip has are written (Written());
// the other bits stay as they are, or are blank in an inserted frame. The
// records are the change's added bytes: the history keeps them. A paste
// made here places them from its clip as they are read, a round at a time,
// so it never holds them whole.
class PasteFrames final : public ChangeKind {
public:
    static constexpr std::uint8_t kId = 5;
    static constexpr std::size_t kParamsSize = 20;

    // Reads the clip's frames the paste uses once, for their checksum;
    // fails as reading it does.
    static Result<MovieChange> Make(std::int32_t first, std::int32_t count, PasteMode mode,
                                    std::shared_ptr<const ClipSource> clip, const ClipPlacement& placement);
    static std::optional<MovieChange> Decode(std::span<const std::uint8_t> params);

    std::uint8_t Id() const override { return kId; }
    std::vector<std::uint8_t> Params() const override;
    ChangeRegion Region(std::uint64_t lengthBefore) const override;
    ChangeMetrics Metrics() const override;
    std::uint64_t AddedSize() const override;
    Status ReadAdded(std::uint64_t at, std::span<std::uint8_t> into) const override;
    Status After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                 std::span<std::uint8_t> into) const override;
    Status Apply(MovieFile& movie, std::uint64_t lengthBefore, const ChunkDone& done) const override;

protected:
    Order WriteOrder() const override;

private:
    // The clip a paste made here places its records from.
    struct Placed {
        std::shared_ptr<const ClipSource> clip;
        ClipPlacement placement;
    };

    PasteFrames(std::int32_t first, std::int32_t count, PasteMode mode, const FrameBytes& written,
                std::int32_t clipFrames, std::uint32_t checksum, std::shared_ptr<const Placed> placed);

    // Bytes [at, at + into.size()) of the pasted frames, the clip repeated.
    Status ReadPasted(RegionSource& source, std::uint64_t at, std::span<std::uint8_t> into) const;

    std::int32_t m_first;
    std::int32_t m_count;
    PasteMode m_mode;
    FrameBytes m_written;
    std::int32_t m_clipFrames;               // of the clip, as many as are used
    std::uint32_t m_checksum;                // of the records, so two pastes of other clips differ
    std::shared_ptr<const Placed> m_placed;  // null when read back from the history
};

}  // namespace plix
