#include "history/IndexSlots.h"

#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"

#include <algorithm>

namespace plix {

using namespace FileErrorCodes;

IndexSlots::IndexSlots(FileChannels& channels, int channel, const HistoryIndex& format, std::string folder)
    : m_channels(channels), m_channel(channel), m_format(format), m_folder(std::move(folder))
{
}

std::string IndexSlots::PathOf(std::uint64_t sequence) const
{
    return m_folder + "/index." + std::to_string(sequence % 2);
}

Result<std::optional<std::vector<std::uint8_t>>> IndexSlots::ReadSlot(std::uint64_t slot)
{
    using Loaded = std::optional<std::vector<std::uint8_t>>;
    if (Status opened = m_channels.OpenForReading(m_channel, PathOf(slot)); !opened) {
        if (opened.Error() == FileNotFound || opened.Error() == PathNotFound) return Loaded{};
        return FileError{opened.Error()};
    }
    const Result<std::uint64_t> length = m_channels.Length(m_channel);
    if (!length) {
        (void)m_channels.Close(m_channel);
        return FileError{length.Error()};
    }
    // Too long to be an index: read only its start, enough to call it damaged.
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min(length.Value(), HistoryIndex::kMaxBytes)));
    const Result<std::size_t> got = m_channels.Read(m_channel, 0, bytes);
    const Status closed = m_channels.Close(m_channel);
    if (!got) return FileError{got.Error()};
    if (!closed) return FileError{closed.Error()};
    bytes.resize(got.Value());
    return Loaded{std::move(bytes)};
}

Result<IndexSlots::Found> IndexSlots::Read()
{
    Found found;
    std::array<std::optional<HistoryRecord>, 2> records;
    for (std::uint64_t slot = 0; slot < 2; ++slot) {
        const Result<std::optional<std::vector<std::uint8_t>>> bytes = ReadSlot(slot);
        if (!bytes) return FileError{bytes.Error()};
        // An empty slot was made but never written: its name may not be durable yet.
        m_exists[slot] = bytes.Value() && !bytes.Value()->empty();
        if (!m_exists[slot]) continue;
        ++found.present;
        std::optional<HistoryRecord> record = m_format.Parse(*bytes.Value());
        if (record && record->sequence % 2 == slot) records[slot] = std::move(record);
    }
    const bool first = records[0] && (!records[1] || records[0]->sequence > records[1]->sequence);
    const std::size_t newest = first ? 0 : 1;
    found.newest = std::move(records[newest]);
    if (const auto& other = records[1 - newest]; other && found.newest) {
        const std::vector<std::uint64_t> newest = found.newest->FileIds();
        for (const std::uint64_t id : other->FileIds())
            if (std::ranges::find(newest, id) == newest.end()) found.otherFiles.push_back(id);
    }
    return found;
}

IndexSlots::Committed IndexSlots::Commit(const HistoryRecord& record)
{
    const std::vector<std::uint8_t> bytes = m_format.Serialize(record);
    const std::size_t slot = record.sequence % 2;
    // Rewritten in place: cheaper to make durable than a new file renamed
    // into place, which the write-ahead of every change pays twice.
    if (Status opened = m_channels.OpenExclusive(m_channel, PathOf(record.sequence)); !opened)
        return {opened, false};
    Status done = Succeeded();
    // A slot made just now needs its name made durable before it counts;
    // an empty slot reads as never written, so nothing needs taking back.
    if (!m_exists[slot]) done = m_channels.SyncFolder(m_folder);
    if (done) m_exists[slot] = true;
    if (done) done = m_channels.Truncate(m_channel, bytes.size());
    if (done) done = m_channels.Write(m_channel, 0, bytes);
    bool written = done.Ok();
    if (done) done = m_channels.Sync(m_channel);
    if (!done && written) {
        // The new index may be in the file though not durable: spoil it so
        // the slot before it counts. If even that fails, the file says what
        // it says.
        const std::array<std::uint8_t, HistoryIndex::kMagicBytes> spoiled{};
        written = !m_channels.Write(m_channel, 0, spoiled);
    }
    // The bytes are synced or given up; a failing close changes neither.
    (void)m_channels.Close(m_channel);
    return {done, written};
}

}  // namespace plix
