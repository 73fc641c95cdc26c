#pragma once

#include "changes/MovieChange.h"
#include "record/RecordEdit.h"

#include <optional>

namespace plix {

// A record edit as a change: every touched byte becomes (old & keep) | set
// in place; the file grows only when a touched byte lies past its end.
class MaskedWrite final : public ChangeKind {
public:
    static constexpr std::uint8_t kId = 0;
    static constexpr std::size_t kParamsSize = 4 * 3 + 3 + 3;

    explicit MaskedWrite(const RecordEdit& edit) : m_edit(edit) {}
    static MovieChange Make(const RecordEdit& edit);
    static std::optional<MovieChange> Decode(std::span<const std::uint8_t> params);

    std::uint8_t Id() const override { return kId; }
    std::vector<std::uint8_t> Params() const override;
    ChangeRegion Region(std::uint64_t lengthBefore) const override;
    ChangeMetrics Metrics() const override;
    Status After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                 std::span<std::uint8_t> into) const override;
    Status Apply(MovieFile& movie, std::uint64_t lengthBefore, const ChunkDone& done) const override;
    std::optional<RecordEdit> WrittenFrames() const override { return m_edit; }

private:
    RecordEdit m_edit;
};

}  // namespace plix
