#include "movie/HistoryStore.h"

#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "movie/ChangeRegistry.h"
#include "movie/Crc32.h"
#include "movie/RunPacking.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace plix {

using namespace FileErrorCodes;

namespace {

constexpr int kIndexChannel = HistoryStore::kIndexChannel;
constexpr int kDataChannel = HistoryStore::kDataChannel;

constexpr std::array<std::uint8_t, 8> kIndexMagic{'P', 'L', 'I', 'X', 'H', 'I', 'S', 'T'};
constexpr std::array<std::uint8_t, 8> kDataMagic{'P', 'L', 'I', 'X', 'O', 'L', 'D', 'B'};
constexpr std::uint32_t kIndexVersion = 1;
// A data file holds the old bytes in blocks of kBlockBytes (the last one
// shorter), each packed and headed by its raw and packed sizes (4 bytes
// each), then a trailer: its magic, the old byte count and the CRC-32 of
// the blocks as stored (so the check costs what the file's size costs).
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
constexpr std::size_t kBlockHeaderBytes = 4 + 4;
constexpr std::size_t kDataTrailerBytes = 8 + 8 + 4;
// Far above what kMaxSteps steps with their descriptions take, so only a
// damaged file comes near it.
constexpr std::uint64_t kMaxIndexBytes = std::uint64_t{4} << 20;
constexpr int kMaxAsideNames = 1000;

// The store was asked for something its state does not allow (a caller's
// mistake, never a file's), and a step larger than the whole bound.
const int kMisuse = FromErrno(EINVAL);
const int kTooLarge = FromErrno(EFBIG);
// Old bytes that no longer unpack: their file was damaged since it was checked.
const int kDamaged = FromErrno(EBADMSG);

Status Failed(int code)
{
    return FileError{code};
}

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : m_out(out) {}

    void U8(std::uint8_t value) { m_out.push_back(value); }
    void U32(std::uint32_t value) { Little(value, 4); }
    void U64(std::uint64_t value) { Little(value, 8); }
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void I64(std::int64_t value) { U64(static_cast<std::uint64_t>(value)); }
    void Raw(std::span<const std::uint8_t> bytes)
    {
        // Grown first, then copied: g++ 12 at -O3 warns falsely about insert() here.
        const std::size_t at = m_out.size();
        m_out.resize(at + bytes.size());
        std::copy(bytes.begin(), bytes.end(), m_out.begin() + static_cast<std::ptrdiff_t>(at));
    }

private:
    void Little(std::uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i) m_out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    std::vector<std::uint8_t>& m_out;
};

// Reads fields from untrusted bytes: past the end it yields zeros and
// remembers that it ran out, so a damaged file cannot make it read astray.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_at == m_bytes.size(); }
    std::size_t Left() const { return m_bytes.size() - m_at; }

    std::uint8_t U8() { return static_cast<std::uint8_t>(Little(1)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Little(4)); }
    std::uint64_t U64() { return Little(8); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
    std::span<const std::uint8_t> Raw(std::size_t count)
    {
        if (count > Left()) {
            m_ok = false;
            m_at = m_bytes.size();
            return {};
        }
        const auto part = m_bytes.subspan(m_at, count);
        m_at += count;
        return part;
    }

private:
    std::uint64_t Little(std::size_t count)
    {
        const auto part = Raw(count);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < part.size(); ++i) value |= std::uint64_t{part[i]} << (8 * i);
        return value;
    }
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
    bool m_ok = true;
};

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    return "/tmp";
}

// Where a step's old bytes are kept, and their checksum.
struct DataFile {
    std::uint64_t id = 0;
    std::uint32_t checksum = 0;
    bool operator==(const DataFile&) const = default;
};

// Exactly what one index file holds.
struct HistoryRecord {
    FileIdentity identity;
    std::vector<HistoryStep> steps;
    std::vector<DataFile> files;  // one per step
    std::size_t applied = 0;
    Unfinished pending = Unfinished::None;
    std::uint64_t nextFileId = 1;
    std::uint64_t sequence = 0;  // counts the index writes; 0 before the first
};

std::vector<std::uint8_t> Serialize(const HistoryRecord& record)
{
    std::vector<std::uint8_t> bytes;
    Writer out(bytes);
    out.Raw(kIndexMagic);
    out.U32(kIndexVersion);
    out.U32(0);  // the length, known at the end
    out.U64(record.sequence);
    out.U64(record.identity.device);
    out.U64(record.identity.inode);
    out.U64(record.identity.size);
    out.I64(record.identity.modifiedNs);
    out.U64(record.applied);
    out.U8(static_cast<std::uint8_t>(record.pending));
    out.U64(record.nextFileId);
    out.U32(static_cast<std::uint32_t>(record.steps.size()));
    for (std::size_t i = 0; i < record.steps.size(); ++i) {
        const HistoryStep& step = record.steps[i];
        out.U32(static_cast<std::uint32_t>(step.description.size()));
        out.Raw({reinterpret_cast<const std::uint8_t*>(step.description.data()), step.description.size()});
        out.U8(step.change->Id());
        out.Raw(step.change->Params());
        out.U64(step.lengthBefore);
        out.U64(step.oldOffset);
        out.U64(step.oldSize);
        out.U64(record.files[i].id);
        out.U32(record.files[i].checksum);
    }
    const auto length = static_cast<std::uint32_t>(bytes.size() + 4);
    for (std::size_t i = 0; i < 4; ++i)
        bytes[kIndexMagic.size() + 4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    out.U32(Crc32::Of(bytes));
    return bytes;
}

// The record at the start of `bytes`, or nothing when they do not begin with
// a whole, intact index. What follows its length is ignored: a slot is
// rewritten in place, and a crash may leave an older, longer tail.
std::optional<HistoryRecord> Parse(std::span<const std::uint8_t> bytes)
{
    Reader head(bytes);
    const auto magic = head.Raw(kIndexMagic.size());
    const std::uint32_t version = head.U32();
    const std::uint32_t length = head.U32();
    if (!head.Ok() || !std::ranges::equal(magic, kIndexMagic) || version != kIndexVersion)
        return std::nullopt;
    if (length > bytes.size() || length < kIndexMagic.size() + 4 + 4 + 4) return std::nullopt;
    const auto body = bytes.first(length - 4);
    Reader crc(bytes.subspan(length - 4, 4));
    if (crc.U32() != Crc32::Of(body)) return std::nullopt;

    Reader in(body.subspan(kIndexMagic.size() + 4 + 4));
    HistoryRecord record;
    record.sequence = in.U64();
    record.identity.device = in.U64();
    record.identity.inode = in.U64();
    record.identity.size = in.U64();
    record.identity.modifiedNs = in.I64();
    const std::uint64_t applied = in.U64();
    const std::uint8_t pending = in.U8();
    record.nextFileId = in.U64();
    const std::uint32_t count = in.U32();
    if (!in.Ok() || count > HistoryStore::kMaxSteps) return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t length = in.U32();
        if (length > HistoryStore::kMaxDescriptionBytes) return std::nullopt;
        const auto text = in.Raw(length);
        const std::uint8_t kind = in.U8();
        const std::optional<std::size_t> paramsSize = ChangeRegistry::ParamsSize(kind);
        if (!paramsSize) return std::nullopt;
        const auto params = in.Raw(*paramsSize);
        if (!in.Ok()) return std::nullopt;
        std::optional<MovieChange> change = ChangeRegistry::Decode(kind, params);
        if (!change) return std::nullopt;
        HistoryStep step{std::string(text.begin(), text.end()), std::move(*change)};
        step.lengthBefore = in.U64();
        step.oldOffset = in.U64();
        step.oldSize = in.U64();
        DataFile file;
        file.id = in.U64();
        file.checksum = in.U32();
        if (!in.Ok()) return std::nullopt;
        record.steps.push_back(std::move(step));
        record.files.push_back(file);
    }
    if (!in.Ok() || !in.AtEnd()) return std::nullopt;

    if (applied > count || pending > static_cast<std::uint8_t>(Unfinished::Reverting)) return std::nullopt;
    record.applied = static_cast<std::size_t>(applied);
    record.pending = static_cast<Unfinished>(pending);
    if (record.pending == Unfinished::Applying && record.applied == count) return std::nullopt;
    if (record.pending == Unfinished::Reverting && record.applied == 0) return std::nullopt;

    // Two steps sharing a file would undo each other's bytes.
    std::vector<std::uint64_t> ids;
    for (const DataFile& file : record.files) ids.push_back(file.id);
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) return std::nullopt;
    if (!ids.empty() && ids.back() >= record.nextFileId) {
        if (ids.back() == UINT64_MAX) return std::nullopt;
        record.nextFileId = ids.back() + 1;
    }
    return record;
}

std::vector<std::uint8_t> DataTrailer(std::uint64_t size, std::uint32_t checksum)
{
    std::vector<std::uint8_t> bytes;
    Writer out(bytes);
    out.Raw(kDataMagic);
    out.U64(size);
    out.U32(checksum);
    return bytes;
}

// Reads a step's old bytes back from its data file on a channel, one
// unpacked block at a time.
class OldBytesReader {
public:
    // Reads the block headers: false when the file does not hold `size`
    // bytes in blocks followed by a trailer.
    Result<bool> Open(FileChannels& channels, int channel, std::uint64_t size)
    {
        m_blocks.clear();
        m_cached = kNone;
        m_size = size;
        const Result<std::uint64_t> length = channels.Length(channel);
        if (!length) return FileError{length.Error()};
        std::uint64_t at = 0;
        for (std::uint64_t made = 0; made < size;) {
            const auto rawSize =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(kBlockBytes, size - made));
            std::array<std::uint8_t, kBlockHeaderBytes> header{};
            if (length.Value() - at < header.size() + kDataTrailerBytes) return false;
            const Result<std::size_t> got = channels.Read(channel, at, header);
            if (!got) return FileError{got.Error()};
            Reader fields(header);
            const std::uint32_t storedRaw = fields.U32();
            const std::uint32_t packed = fields.U32();
            if (got.Value() != header.size() || storedRaw != rawSize ||
                packed > RunPacking::MaxPackedSize(rawSize) ||
                length.Value() - at - header.size() - kDataTrailerBytes < packed)
                return false;
            m_blocks.push_back(Block{at + header.size(), packed, rawSize});
            at += header.size() + packed;
            made += rawSize;
        }
        m_trailerAt = at;
        return length.Value() - at == kDataTrailerBytes;
    }

    std::uint64_t TrailerAt() const { return m_trailerAt; }

    // Up to into.size() bytes from `at`; kDamaged when a block does not unpack.
    Result<std::size_t> Read(FileChannels& channels, int channel, std::uint64_t at,
                             std::span<std::uint8_t> into)
    {
        std::size_t done = 0;
        while (done < into.size() && at < m_size) {
            const auto index = static_cast<std::size_t>(at / kBlockBytes);
            if (m_cached != index) {
                const Block& block = m_blocks[index];
                m_cached = kNone;
                m_packed.resize(block.packedSize);
                const Result<std::size_t> got = channels.Read(channel, block.fileOffset, m_packed);
                if (!got) return got;
                m_raw.resize(block.rawSize);
                if (got.Value() != m_packed.size() || !RunPacking::Unpack(m_packed, m_raw))
                    return FileError{kDamaged};
                m_cached = index;
            }
            const std::size_t from = static_cast<std::size_t>(at - std::uint64_t{index} * kBlockBytes);
            const std::size_t count = std::min(into.size() - done, m_raw.size() - from);
            std::memcpy(into.data() + done, m_raw.data() + from, count);
            done += count;
            at += count;
        }
        return done;
    }

private:
    static constexpr std::size_t kNone = SIZE_MAX;
    struct Block {
        std::uint64_t fileOffset;
        std::uint32_t packedSize;
        std::uint32_t rawSize;
    };
    std::vector<Block> m_blocks;
    std::uint64_t m_size = 0;
    std::uint64_t m_trailerAt = 0;
    std::size_t m_cached = kNone;
    std::vector<std::uint8_t> m_packed;
    std::vector<std::uint8_t> m_raw;
};

}  // namespace

struct HistoryStore::State {
    explicit State(FileChannels& files) : channels(files) {}

    FileChannels& channels;
    std::string movieFolder;
    bool folderMade = false;
    HistoryRecord record;  // what the index on disk says

    // Files no index refers to any more, removed after the next index write
    // when they could not be removed at once.
    std::vector<std::uint64_t> garbage;

    // A new step between StartStep and SealStep.
    struct Build {
        explicit Build(HistoryStep made) : step(std::move(made)) {}
        HistoryStep step;
        std::uint64_t id = 0;
        std::uint64_t taken = 0;          // old bytes appended so far
        std::uint64_t fileSize = 0;       // bytes written to the data file
        Crc32 checksum;                   // of the bytes written
        std::vector<std::uint8_t> block;  // old bytes not yet packed
        std::vector<std::uint8_t> packed;
    };
    std::optional<Build> build;

    // The step whose data file channel 5 holds open for ReadOld.
    std::optional<std::uint64_t> reading;
    OldBytesReader reader;

    // The index is kept in two slots written in turn, so a write that is
    // cut off leaves the other one, with the state before it, intact.
    std::string IndexPath(std::uint64_t sequence) const
    {
        return movieFolder + "/index." + std::to_string(sequence % 2);
    }
    std::string DataPath(std::uint64_t id) const { return movieFolder + "/" + std::to_string(id) + ".old"; }

    Status EnsureFolder();
    Status Commit(HistoryRecord next);
    void CollectGarbage();
    void CloseReader();
    void AbandonBuild();
    Status WriteBlock(std::span<const std::uint8_t> raw);
};

namespace {

const std::vector<HistoryStep> kNoSteps;

// The index's bytes, or nothing when there is no index.
Result<std::optional<std::vector<std::uint8_t>>> ReadIndex(FileChannels& channels, const std::string& path)
{
    using Loaded = std::optional<std::vector<std::uint8_t>>;
    if (Status opened = channels.OpenForReading(kIndexChannel, path); !opened) {
        if (opened.Error() == FileNotFound || opened.Error() == PathNotFound) return Loaded{};
        return FileError{opened.Error()};
    }
    const Result<std::uint64_t> length = channels.Length(kIndexChannel);
    if (!length) {
        (void)channels.Close(kIndexChannel);
        return FileError{length.Error()};
    }
    // Too long to be an index: read only its start, enough to call it damaged.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(length.Value(), kMaxIndexBytes)));
    const Result<std::size_t> got = channels.Read(kIndexChannel, 0, bytes);
    const Status closed = channels.Close(kIndexChannel);
    if (!got) return FileError{got.Error()};
    if (!closed) return FileError{closed.Error()};
    bytes.resize(got.Value());
    return Loaded{std::move(bytes)};
}

// Whether a data file holds `size` bytes with this checksum, and its trailer.
Result<bool> CheckData(FileChannels& channels, const std::string& path, std::uint64_t size,
                       std::uint32_t checksum)
{
    if (Status opened = channels.OpenForReading(kDataChannel, path); !opened) {
        if (opened.Error() == FileNotFound || opened.Error() == PathNotFound) return false;
        return FileError{opened.Error()};
    }
    const auto check = [&]() -> Result<bool> {
        OldBytesReader reader;
        const Result<bool> opened = reader.Open(channels, kDataChannel, size);
        if (!opened || !opened.Value()) return opened;
        const std::uint64_t stored = reader.TrailerAt();
        std::vector<std::uint8_t> buffer(
            static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, stored)));
        Crc32 crc;
        for (std::uint64_t at = 0; at < stored;) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), stored - at));
            const Result<std::size_t> got = channels.Read(kDataChannel, at, std::span(buffer).first(want));
            if (!got) return FileError{got.Error()};
            if (got.Value() != want) return false;
            crc.Update(std::span(buffer).first(want));
            at += want;
        }
        std::array<std::uint8_t, kDataTrailerBytes> trailer{};
        const Result<std::size_t> got = channels.Read(kDataChannel, stored, trailer);
        if (!got) return FileError{got.Error()};
        return got.Value() == trailer.size() && crc.Value() == checksum &&
               std::ranges::equal(trailer, DataTrailer(size, checksum));
    };
    const Result<bool> result = check();
    const Status closed = channels.Close(kDataChannel);
    if (result && !closed) return FileError{closed.Error()};
    return result;
}

// Moves a damaged history out of the way under a free name beside it.
Status SetAside(FileChannels& channels, const std::string& folder)
{
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        const std::string aside = folder + ".damaged-" + std::to_string(n);
        const Result<FileIdentity> taken = channels.IdentityOf(aside);
        if (taken) continue;
        if (taken.Error() != FileNotFound) return Failed(taken.Error());
        return channels.Rename(folder, aside);
    }
    return Failed(FromErrno(EEXIST));
}

}  // namespace

HistoryStore::HistoryStore(FileChannels& channels, std::string folder, std::uint64_t limitBytes,
                           std::size_t maxSteps)
    : m_channels(channels),
      m_folder(std::move(folder)),
      m_limitBytes(limitBytes),
      m_maxSteps(std::min(maxSteps, kMaxSteps))
{
}

HistoryStore::~HistoryStore()
{
    Detach();
}

std::string HistoryStore::DefaultFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string base = state && state[0] == '/' ? std::string(state) : HomeFolder() + "/.local/state";
    return base + "/plix-tindrel";
}

bool HistoryStore::Attached() const
{
    return m_state != nullptr;
}

const std::vector<HistoryStep>& HistoryStore::Steps() const
{
    return m_state ? m_state->record.steps : kNoSteps;
}

std::size_t HistoryStore::Applied() const
{
    return m_state ? m_state->record.applied : 0;
}

Unfinished HistoryStore::Pending() const
{
    return m_state ? m_state->record.pending : Unfinished::None;
}

bool HistoryStore::Fits(std::uint64_t oldSize) const
{
    return oldSize <= m_limitBytes;
}

void HistoryStore::Detach()
{
    if (!m_state) return;
    m_state->AbandonBuild();
    m_state->CloseReader();
    m_state.reset();
}

Result<HistoryStore::AttachReport> HistoryStore::Attach(const FileIdentity& now)
{
    Detach();
    auto state = std::make_unique<State>(m_channels);
    state->movieFolder = m_folder + "/" + std::to_string(now.device) + "-" + std::to_string(now.inode);
    state->record.identity = now;

    AttachReport report;
    std::optional<HistoryRecord> record;
    int present = 0;
    for (std::uint64_t slot = 0; slot < 2; ++slot) {
        const Result<std::optional<std::vector<std::uint8_t>>> index =
            ReadIndex(m_channels, state->IndexPath(slot));
        if (!index) return FileError{index.Error()};
        // An empty slot is one whose first write never began.
        if (!index.Value() || index.Value()->empty()) continue;
        ++present;
        std::optional<HistoryRecord> found = Parse(*index.Value());
        if (found && found->sequence % 2 == slot && (!record || found->sequence > record->sequence))
            record = std::move(found);
    }
    if (present == 0) {
        m_state = std::move(state);
        return report;
    }
    state->folderMade = true;
    // A lone slot that does not read is the very first write, cut off.
    if (!record && present == 1) {
        m_state = std::move(state);
        return report;
    }
    bool intact = record.has_value();
    if (intact && record->pending == Unfinished::None && record->identity != now) {
        // Changed elsewhere while closed: the kept bytes no longer fit it.
        for (const DataFile& file : record->files) state->garbage.push_back(file.id);
        state->record.nextFileId = record->nextFileId;
        state->record.sequence = record->sequence;
        m_state = std::move(state);
        return report;
    }
    for (std::size_t i = 0; intact && i < record->steps.size(); ++i) {
        const Result<bool> checked = CheckData(m_channels, state->DataPath(record->files[i].id),
                                               record->steps[i].oldSize, record->files[i].checksum);
        if (!checked) return FileError{checked.Error()};
        intact = checked.Value();
    }
    if (!intact) {
        if (Status moved = SetAside(m_channels, state->movieFolder); !moved) return FileError{moved.Error()};
        state->folderMade = false;
        report.setAside = true;
        m_state = std::move(state);
        return report;
    }
    state->record = std::move(*record);
    m_state = std::move(state);
    return report;
}

Status HistoryStore::State::EnsureFolder()
{
    if (folderMade) return Succeeded();
    if (Status made = channels.MakeDirectories(movieFolder); !made) return made;
    folderMade = true;
    return Succeeded();
}

Status HistoryStore::State::Commit(HistoryRecord next)
{
    if (Status made = EnsureFolder(); !made) return made;
    next.sequence = record.sequence + 1;
    const std::vector<std::uint8_t> bytes = Serialize(next);
    // Rewritten in place: cheaper to make durable than a new file renamed
    // into place, which the write-ahead of every change pays twice.
    if (Status opened = channels.OpenExclusive(kIndexChannel, IndexPath(next.sequence)); !opened)
        return opened;
    Status done = channels.Truncate(kIndexChannel, bytes.size());
    if (done) done = channels.Write(kIndexChannel, 0, bytes);
    bool written = done.Ok();
    if (done) done = channels.Sync(kIndexChannel);
    if (!done && written) {
        // The new index may be in the file though not durable: spoil it so
        // the slot before it counts. If even that fails, the file says what
        // it says, and so does the store.
        const std::array<std::uint8_t, kIndexMagic.size()> spoiled{};
        written = !channels.Write(kIndexChannel, 0, spoiled);
    }
    // The bytes are synced or given up; a failing close changes neither.
    (void)channels.Close(kIndexChannel);
    if (!done && !written) return done;

    for (const DataFile& file : record.files)
        if (std::find(next.files.begin(), next.files.end(), file) == next.files.end())
            garbage.push_back(file.id);
    record = std::move(next);
    // Files the slot before still names stay until a write is surely durable.
    if (done) CollectGarbage();
    return done;
}

void HistoryStore::State::CollectGarbage()
{
    std::vector<std::uint64_t> left;
    for (const std::uint64_t id : garbage) {
        const auto same = [id](const DataFile& file) { return file.id == id; };
        if (std::ranges::any_of(record.files, same)) continue;  // taken again by a newer step
        if (reading == id) CloseReader();
        const Status removed = channels.Delete(DataPath(id));
        // Kept for a later try; an orphan costs space, never history.
        if (!removed && removed.Error() != FileNotFound) left.push_back(id);
    }
    garbage = std::move(left);
}

void HistoryStore::State::CloseReader()
{
    if (!reading) return;
    (void)channels.Close(kDataChannel);
    reading.reset();
}

void HistoryStore::State::AbandonBuild()
{
    if (!build) return;
    (void)channels.Close(kDataChannel);
    garbage.push_back(build->id);
    build.reset();
    CollectGarbage();
}

Status HistoryStore::StartStep(const HistoryStep& step)
{
    if (!m_state || m_state->build || m_state->record.pending != Unfinished::None) return Failed(kMisuse);
    if (step.description.size() > kMaxDescriptionBytes) return Failed(kMisuse);
    if (!Fits(step.oldSize)) return Failed(kTooLarge);
    m_state->CloseReader();
    if (Status made = m_state->EnsureFolder(); !made) return made;

    // A file of this name can only be a leftover of a step never recorded.
    const std::uint64_t id = m_state->record.nextFileId;
    const std::string path = m_state->DataPath(id);
    if (Status removed = m_channels.Delete(path); !removed && removed.Error() != FileNotFound) return removed;
    std::erase(m_state->garbage, id);
    if (Status opened = m_channels.OpenExclusive(kDataChannel, path); !opened) return opened;
    m_state->build.emplace(step);
    m_state->build->id = id;
    m_state->build->block.reserve(
        static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, step.oldSize)));
    return Succeeded();
}

void HistoryStore::AbandonStep()
{
    if (m_state) m_state->AbandonBuild();
}

int HistoryStore::TooLargeCode()
{
    return kTooLarge;
}

Status HistoryStore::AppendOld(std::span<const std::uint8_t> bytes)
{
    if (!m_state || !m_state->build) return Failed(kMisuse);
    State::Build& build = *m_state->build;
    if (bytes.size() > build.step.oldSize - build.taken) {
        m_state->AbandonBuild();
        return Failed(kMisuse);
    }
    build.taken += bytes.size();
    while (!bytes.empty()) {
        Status written = Succeeded();
        if (build.block.empty() && bytes.size() >= kBlockBytes) {
            // A whole block in the caller's bytes is packed from there.
            written = m_state->WriteBlock(bytes.first(kBlockBytes));
            bytes = bytes.subspan(kBlockBytes);
        } else {
            const std::size_t count = std::min(bytes.size(), kBlockBytes - build.block.size());
            build.block.insert(build.block.end(), bytes.begin(),
                               bytes.begin() + static_cast<std::ptrdiff_t>(count));
            bytes = bytes.subspan(count);
            if (build.block.size() == kBlockBytes) written = m_state->WriteBlock(build.block);
        }
        if (!written) {
            m_state->AbandonBuild();
            return written;
        }
    }
    return Succeeded();
}

Status HistoryStore::State::WriteBlock(std::span<const std::uint8_t> raw)
{
    Build& open = *build;
    open.packed.clear();
    open.packed.reserve(kBlockHeaderBytes + RunPacking::MaxPackedSize(raw.size()));
    open.packed.resize(kBlockHeaderBytes);
    RunPacking::Pack(raw, open.packed);
    const auto packedSize = static_cast<std::uint32_t>(open.packed.size() - kBlockHeaderBytes);
    for (int i = 0; i < 4; ++i) {
        open.packed[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(raw.size() >> (8 * i));
        open.packed[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(packedSize >> (8 * i));
    }
    if (Status written = channels.Write(kDataChannel, open.fileSize, open.packed); !written) return written;
    open.checksum.Update(open.packed);
    open.fileSize += open.packed.size();
    open.block.clear();
    return Succeeded();
}

Status HistoryStore::SealStep()
{
    if (!m_state || !m_state->build) return Failed(kMisuse);
    State::Build& build = *m_state->build;
    if (build.taken != build.step.oldSize) {
        m_state->AbandonBuild();
        return Failed(kMisuse);
    }
    Status done = build.block.empty() ? Succeeded() : m_state->WriteBlock(build.block);
    const std::uint32_t checksum = build.checksum.Value();
    if (done) done = m_channels.Write(kDataChannel, build.fileSize, DataTrailer(build.taken, checksum));
    if (done) done = m_channels.Sync(kDataChannel);
    if (done) done = m_channels.Close(kDataChannel);
    if (!done) {
        m_state->AbandonBuild();
        return done;
    }

    // The dropped steps go in the same index write that adds the new one, so
    // a failure keeps the history exactly as it was.
    HistoryRecord next = m_state->record;
    next.steps.erase(next.steps.begin() + static_cast<std::ptrdiff_t>(next.applied), next.steps.end());
    next.files.erase(next.files.begin() + static_cast<std::ptrdiff_t>(next.applied), next.files.end());
    std::uint64_t kept = 0;
    for (const HistoryStep& step : next.steps) kept += step.oldSize;
    while (!next.steps.empty() &&
           (next.steps.size() + 1 > m_maxSteps || kept + build.step.oldSize > m_limitBytes)) {
        kept -= next.steps.front().oldSize;
        next.steps.erase(next.steps.begin());
        next.files.erase(next.files.begin());
        --next.applied;
    }
    next.steps.push_back(build.step);
    next.files.push_back(DataFile{build.id, checksum});
    next.pending = Unfinished::Applying;
    next.nextFileId = build.id + 1;
    const std::uint64_t id = build.id;
    m_state->build.reset();
    if (Status committed = m_state->Commit(std::move(next)); !committed) {
        m_state->garbage.push_back(id);
        m_state->CollectGarbage();
        return committed;
    }
    return Succeeded();
}

Result<std::size_t> HistoryStore::ReadOld(std::size_t index, std::uint64_t at, std::span<std::uint8_t> into)
{
    if (!m_state || m_state->build || index >= m_state->record.steps.size()) return FileError{kMisuse};
    const std::uint64_t size = m_state->record.steps[index].oldSize;
    if (at >= size) return std::size_t{0};
    const std::uint64_t id = m_state->record.files[index].id;
    if (m_state->reading != id) {
        m_state->CloseReader();
        if (Status opened = m_channels.OpenForReading(kDataChannel, m_state->DataPath(id)); !opened)
            return FileError{opened.Error()};
        m_state->reading = id;
        const Result<bool> blocks = m_state->reader.Open(m_channels, kDataChannel, size);
        if (!blocks || !blocks.Value()) {
            m_state->CloseReader();
            return FileError{blocks ? kDamaged : blocks.Error()};
        }
    }
    const Result<std::size_t> got = m_state->reader.Read(m_channels, kDataChannel, at, into);
    if (!got) m_state->CloseReader();
    return got;
}

Status HistoryStore::StartUndo()
{
    if (!m_state || m_state->build || m_state->record.pending != Unfinished::None ||
        m_state->record.applied == 0)
        return Failed(kMisuse);
    HistoryRecord next = m_state->record;
    next.pending = Unfinished::Reverting;
    return m_state->Commit(std::move(next));
}

Status HistoryStore::StartRedo()
{
    if (!m_state || m_state->build || m_state->record.pending != Unfinished::None ||
        m_state->record.applied == m_state->record.steps.size())
        return Failed(kMisuse);
    HistoryRecord next = m_state->record;
    next.pending = Unfinished::Applying;
    return m_state->Commit(std::move(next));
}

Status HistoryStore::Finish(const FileIdentity& after)
{
    if (!m_state || m_state->build) return Failed(kMisuse);
    m_state->CloseReader();
    HistoryRecord next = m_state->record;
    if (next.pending == Unfinished::Applying) ++next.applied;
    if (next.pending == Unfinished::Reverting) --next.applied;
    next.pending = Unfinished::None;
    next.identity = after;
    return m_state->Commit(std::move(next));
}

Status HistoryStore::Resolve(bool restored, const FileIdentity& after)
{
    if (!m_state || m_state->build || m_state->record.pending == Unfinished::None) return Failed(kMisuse);
    m_state->CloseReader();
    HistoryRecord next = m_state->record;
    if (!restored) {
        // The interrupted step is the last one kept: its bytes in the movie
        // are part old, part new, and the redo steps built on it.
        const std::size_t interrupted =
            next.pending == Unfinished::Applying ? next.applied : next.applied - 1;
        next.steps.erase(next.steps.begin() + static_cast<std::ptrdiff_t>(interrupted), next.steps.end());
        next.files.erase(next.files.begin() + static_cast<std::ptrdiff_t>(interrupted), next.files.end());
        next.applied = interrupted;
    }
    next.pending = Unfinished::None;
    next.identity = after;
    return m_state->Commit(std::move(next));
}

Status HistoryStore::Clear(const FileIdentity& after)
{
    if (!m_state) return Failed(kMisuse);
    m_state->AbandonBuild();
    m_state->CloseReader();
    HistoryRecord next;
    next.identity = after;
    next.nextFileId = m_state->record.nextFileId;
    return m_state->Commit(std::move(next));
}

}  // namespace plix
