#pragma once

#include "changes/HistoryStep.h"
#include "changes/MovieChange.h"
#include "fileio/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace plix {

class HistoryStore;
class MovieFile;
enum class StepSide;

// A kept step's old bytes as the before-side of its region, and its added
// bytes: the history's AllSteps()[position], on any branch.
class KeptStepSource : public RegionSource {
public:
    KeptStepSource(HistoryStore& history, std::size_t position, const HistoryStep& step);
    Status Read(std::uint64_t at, std::span<std::uint8_t> into) override;
    Status ReadAdded(std::uint64_t at, std::span<std::uint8_t> into) override;

private:
    using Reader = Result<std::size_t> (HistoryStore::*)(std::size_t, std::uint64_t, std::span<std::uint8_t>);
    Status Kept(Reader reader, std::uint64_t size, std::uint64_t at, std::span<std::uint8_t> into);

    HistoryStore& m_history;
    std::size_t m_position;
    std::uint64_t m_size;
    std::uint64_t m_addedSize;
};

// Rebuilds side `side` of `step`, kept as AllSteps()[position], in `target`
// from the kept bytes alone: the open movie, or a copy of it being taken
// to another state.
Status WriteKeptSide(MovieFile& target, HistoryStore& history, std::size_t position, const HistoryStep& step,
                     StepSide side, const ChunkDone& done);

// All the added bytes of the kept step AllSteps()[position]; damaged when
// fewer are kept.
Result<std::vector<std::uint8_t>> KeptAddedBytes(HistoryStore& history, std::size_t position);

}  // namespace plix
