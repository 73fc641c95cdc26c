#pragma once

#include "movie/FrameBytes.h"
#include "movie/MovieChange.h"

#include <memory>
#include <optional>
#include <vector>

namespace plix {

// How pasted frames meet the frames there: written over them, merged with
// them (a button ends held where the clip or the frame holds it), or put in
// before them as new frames.
enum class PasteMode : std::uint8_t { Overwrite = 0, Merge = 1, Insert = 2 };

// The clip's frames as records of the movie's format, one a clip frame (a
// held button is a 0 bit), and the bits of a record they write: the
// ticked players' buttons the clip has. The other bits stay as they are,
// or are blank in an inserted frame.
struct PastedRecords {
    std::vector<std::uint8_t> records;  // 3 bytes a clip frame
    FrameBytes written{};
};

// `count` frames from frame `first` on take the clip's records in turn
// (the clip repeats when it is shorter); inserted ones go before `first`.
// The records are the change's added bytes: the history keeps them.
class PasteFrames final : public ChangeKind {
public:
    static constexpr std::uint8_t kId = 5;
    static constexpr std::size_t kParamsSize = 20;

    PasteFrames(std::int32_t first, std::int32_t count, PasteMode mode, PastedRecords clip);
    static std::optional<MovieChange> Decode(std::span<const std::uint8_t> params);

    std::uint8_t Id() const override { return kId; }
    std::vector<std::uint8_t> Params() const override;
    ChangeRegion Region(std::uint64_t lengthBefore) const override;
    ChangeMetrics Metrics() const override;
    std::uint64_t AddedSize() const override;
    std::span<const std::uint8_t> Added() const override;
    Status After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                 std::span<std::uint8_t> into) const override;
    Status Apply(MovieFile& movie, std::uint64_t lengthBefore, const ChunkDone& done) const override;

protected:
    Order WriteOrder() const override;

private:
    // As the history gives it back: the records' count and checksum only.
    PasteFrames(std::int32_t first, std::int32_t count, PasteMode mode, const FrameBytes& written,
                std::int32_t clipFrames, std::uint32_t checksum);

    // Bytes [at, at + into.size()) of the pasted frames, the clip repeated.
    Status ReadPasted(RegionSource& source, std::uint64_t at, std::span<std::uint8_t> into) const;

    std::int32_t m_first;
    std::int32_t m_count;
    PasteMode m_mode;
    FrameBytes m_written;
    std::int32_t m_clipFrames;
    std::uint32_t m_checksum;  // of the records, so two pastes of other clips differ
    std::shared_ptr<const std::vector<std::uint8_t>> m_records;  // null when read back
};

}  // namespace plix
