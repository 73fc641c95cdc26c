/*
 * Feeds the bytes kept in the history to the region writers, so a step's before or after side can
 * be rebuilt in any target file. Both read methods go through Kept, which differs only in the
 * store method it calls and the size it stops at. KeptAddedBytes loads the added bytes whole
 * instead and insists on getting all of them.
 */
#include "session/KeptStepSource.h"

#include "changes/RegionWriter.h"
#include "history/PayloadFile.h"
#include "historystore/HistoryStore.h"
#include "session/StepWriter.h"

#include <algorithm>

namespace plix {

KeptStepSource::KeptStepSource(HistoryStore& history, std::size_t position, const HistoryStep& step)
    : m_history(history), m_position(position), m_size(step.oldSize), m_addedSize(step.change->AddedSize())
{
}

Status KeptStepSource::Read(std::uint64_t at, std::span<std::uint8_t> into)
{
    return Kept(&HistoryStore::ReadOldOf, m_size, at, into);
}

Status KeptStepSource::ReadAdded(std::uint64_t at, std::span<std::uint8_t> into)
{
    return Kept(&HistoryStore::ReadAddedOf, m_addedSize, at, into);
}

Status KeptStepSource::Kept(Reader reader, std::uint64_t size, std::uint64_t at, std::span<std::uint8_t> into)
{
    // Whatever lies past the kept bytes reads as zeros. With 10 bytes kept, a read of 4 at offset
    // 8 takes 2 from the history and leaves 2 zeros.
    std::fill(into.begin(), into.end(), std::uint8_t{0});
    // Returning here also keeps the unsigned size - at below from wrapping.
    if (at >= size) return Succeeded();
    const auto kept = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), size - at));
    const Result<std::size_t> read = (m_history.*reader)(m_position, at, into.first(kept));
    if (!read) return FileError{read.Error()};
    return Succeeded();
}

Status WriteKeptSide(MovieFile& target, HistoryStore& history, std::size_t position, const HistoryStep& step,
                     StepSide side, const ChunkDone& done)
{
    KeptStepSource kept(history, position, step);
    if (side == StepSide::Before)
        return WriteBeforeSide(target, step.Region(), step.lengthBefore, kept, done);
    return WriteAfterSide(target, step.change.Kind(), step.lengthBefore, kept, false, done);
}

Result<std::vector<std::uint8_t>> KeptAddedBytes(HistoryStore& history, std::size_t position)
{
    std::vector<std::uint8_t> added(
        static_cast<std::size_t>(history.AllSteps()[position].change->AddedSize()));
    const Result<std::size_t> read = history.ReadAddedOf(position, 0, added);
    if (!read) return FileError{read.Error()};
    // A short read would leave zeros at the end that look like real data, so it is reported as
    // damage.
    if (read.Value() != added.size()) return FileError{PayloadFile::DamagedCode()};
    return added;
}

}  // namespace plix
