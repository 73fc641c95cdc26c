/*
 * Packs old bytes into checksummed block files, verifies them and reads them back. On the writing
 * side Create must come first, Append then cuts the bytes into blocks, and Seal flushes the last
 * one, adds the trailer and syncs; all block bytes pass through WritePacked, which keeps the size
 * bound, the file offset and the running checksum in step. On the reading side Open walks the
 * block headers into a table, and Read asks Take for whichever block covers an offset. Take serves
 * it from the read-ahead pipeline or unpacks it on the spot. Check borrows the reader for the
 * layout but sums the stored bytes itself, without unpacking anything.
 */
#include "history/PayloadFile.h"

#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "history/ByteCodec.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <thread>

namespace plix {

using namespace FileErrorCodes;

namespace {

using PayloadFile::kBlockBytes;

constexpr std::array<std::uint8_t, 8> kMagic{'P', 'L', 'I', 'X', 'O', 'L', 'D', 'B'};
// The raw size comes first, then the packed size, both with the lowest byte first.
constexpr std::size_t kBlockHeaderBytes = 4 + 4;
// Magic, old byte count and checksum: 20 bytes, so a file holding no old bytes at all is exactly
// 20 bytes long.
constexpr std::size_t kTrailerBytes = 8 + 8 + 4;
// Blocks packed on the caller's thread before the others go to the pipeline's.
constexpr std::uint64_t kAloneBlocks = 4;
constexpr std::string_view kSuffix = ".old";

// Seal writes these bytes and Check compares against them, so both sides share one layout and a
// change here makes existing files read as damaged.
std::vector<std::uint8_t> Trailer(std::uint64_t size, std::uint32_t checksum)
{
    std::vector<std::uint8_t> bytes;
    ByteWriter out(bytes);
    out.Raw(kMagic);
    out.U64(size);
    out.U32(checksum);
    return bytes;
}

// Either code means there is no file, which Check reports as an empty result and not as an error.
bool Missing(int code)
{
    return code == FileNotFound || code == PathNotFound;
}

}  // namespace

std::string PayloadFile::PathOf(const std::string& folder, std::uint64_t id)
{
    return folder + "/" + std::to_string(id) + std::string(kSuffix);
}

int PayloadFile::DamagedCode()
{
    return FromErrno(EBADMSG);
}

// Accepts a name only if PathOf would produce it again: "7.old" gives 7, while "007.old" parses to
// 7 but prints as "7" and is refused. RemoveOthers relies on this, since it rebuilds the path from
// the id and must not hit a different file.
std::optional<std::uint64_t> PayloadFile::IdOf(std::string_view name)
{
    if (!name.ends_with(kSuffix)) return std::nullopt;
    const std::string_view digits = name.substr(0, name.size() - kSuffix.size());
    std::uint64_t id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // Only the names PathOf makes: no sign, no leading zeros, nothing after.
    if (error != std::errc{} || end != digits.data() + digits.size() || std::to_string(id) != digits)
        return std::nullopt;
    return id;
}

// Keeps two outcomes apart: a missing or damaged file gives an empty optional, while a failure to
// open, read or close gives an error. A caller must not take the second as proof of damage.
Result<std::optional<std::uint64_t>> PayloadFile::Check(FileChannels& channels, int channel,
                                                        const std::string& path, std::uint64_t size,
                                                        std::uint32_t checksum, Packing packing)
{
    using Checked = std::optional<std::uint64_t>;
    PayloadReader reader(channels, channel);
    const Result<bool> opened = reader.Open(path, size, packing);
    if (!opened) {
        if (Missing(opened.Error())) return Checked{};
        return FileError{opened.Error()};
    }
    if (!opened.Value()) return Checked{};
    // Wrapped in a lambda so that each early return still reaches the one Close below.
    const auto check = [&]() -> Result<bool> {
        const std::uint64_t stored = reader.TrailerAt();
        // Sized to the stored blocks when they are shorter than one buffer; with no blocks it is
        // empty and the loop never runs, leaving the checksum of nothing.
        std::vector<std::uint8_t> buffer(
            static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, stored)));
        Crc32 crc;
        for (std::uint64_t at = 0; at < stored;) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), stored - at));
            const Result<std::size_t> got = channels.Read(channel, at, std::span(buffer).first(want));
            if (!got) return FileError{got.Error()};
            // The length was measured at opening, so a short read means the file no longer has its
            // bytes: damage, not an I/O error.
            if (got.Value() != want) return false;
            crc.Update(std::span(buffer).first(want));
            at += want;
        }
        std::array<std::uint8_t, kTrailerBytes> trailer{};
        const Result<std::size_t> got = channels.Read(channel, stored, trailer);
        if (!got) return FileError{got.Error()};
        // The checksum computed from the blocks must match the caller's, and the trailer must
        // repeat both that checksum and the size.
        return got.Value() == trailer.size() && crc.Value() == checksum &&
               std::ranges::equal(trailer, Trailer(size, checksum));
    };
    const Result<bool> intact = check();
    const Status closed = reader.Close();
    if (!intact) return FileError{intact.Error()};
    if (!closed) return FileError{closed.Error()};
    if (!intact.Value()) return Checked{};
    // TrailerAt still answers after Close, which leaves the trailer's offset alone.
    return Checked{reader.TrailerAt() + kTrailerBytes};
}

void PayloadFile::RemoveOthers(FileChannels& channels, const std::string& folder,
                               std::span<const std::uint64_t> keep)
{
    const Result<std::vector<std::string>> names = channels.FolderEntries(folder);
    if (!names) return;
    for (const std::string& name : names.Value()) {
        const std::optional<std::uint64_t> id = IdOf(name);
        // Names IdOf does not recognise are skipped here, so foreign files in the folder survive.
        if (!id || std::ranges::find(keep, *id) != keep.end()) continue;
        (void)channels.Delete(PathOf(folder, *id));
    }
}

std::size_t PayloadWriter::PackingThreads()
{
    // Beyond four, reading the movie and writing the file are what is left to wait for.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
}

Status PayloadWriter::Create(const std::string& path, std::uint64_t maxFileBytes, Packing packing)
{
    m_packing = packing;
    m_maxFileBytes = maxFileBytes;
    m_taken = 0;
    m_fileSize = 0;
    m_checksum = Crc32{};
    m_blocks = 0;
    // The packer and its buffer are kept from one file to the next and rebuilt only when the
    // packing changes, because the buffer's size depends on the packing's worst case.
    if (!m_packer || m_packer->Kind() != packing) {
        m_packer.emplace(packing);
        m_alone.reset(new std::uint8_t[kBlockHeaderBytes + BlockPacker::MaxPackedSize(packing, kBlockBytes)]);
    }
    // Each slot reserves room for the block header ahead of the packed bytes, so header and block
    // go out in a single write.
    m_pipeline.emplace(packing, kBlockBytes, kBlockHeaderBytes, PackingThreads());
    m_filling = {};
    m_filled = 0;
    if (Status removed = m_channels.Delete(path); !removed && removed.Error() != FileNotFound) return removed;
    return m_channels.OpenExclusive(m_channel, path);
}

// Splits whatever sizes the caller passes into full blocks; a remainder waits in m_filling for the
// next call or for Seal. Given 5.5 MiB in one first call, four blocks are packed here straight
// from the caller's bytes, the fifth goes to the pipeline, and the last half block stays waiting.
Status PayloadWriter::Append(std::span<const std::uint8_t> bytes)
{
    m_taken += bytes.size();
    while (!bytes.empty()) {
        // Only taken between blocks: with a partly filled block pending, packing the caller's
        // bytes directly would put them ahead of older ones.
        if (m_filling.empty() && m_blocks < kAloneBlocks && bytes.size() >= kBlockBytes) {
            if (Status written = WriteAlone(bytes.first(kBlockBytes)); !written) return written;
            bytes = bytes.subspan(kBlockBytes);
            continue;
        }
        if (m_filling.empty()) {
            // Every slot in flight: the oldest goes out before its slot is filled again.
            if (m_pipeline->Full())
                if (Status written = WriteOldest(); !written) return written;
            m_filling = m_pipeline->Filling();
            m_filled = 0;
        }
        const std::size_t count = std::min(bytes.size(), m_filling.size() - m_filled);
        std::memcpy(m_filling.data() + m_filled, bytes.data(), count);
        m_filled += count;
        bytes = bytes.subspan(count);
        if (m_filled < m_filling.size()) continue;
        if (m_blocks < kAloneBlocks) {
            // Filled in pieces: packed from the slot, which the next block fills again.
            const Status written = WriteAlone(m_filling);
            // The slot was never handed over, so dropping the span is enough for the pipeline to
            // offer it again.
            m_filling = {};
            m_filled = 0;
            if (!written) return written;
            continue;
        }
        ++m_blocks;
        m_pipeline->HandOver(m_filled);
        m_filling = {};
        m_filled = 0;
        // What is packed already goes out while the threads pack the rest.
        // Near the bound, though, all of it goes out before the next block is
        // read, so that a block past the bound stops the caller there, as
        // early as if it had been packed alone; further from it, no block in
        // flight can reach the bound, whatever it packs to.
        const std::uint64_t mostInFlight =
            m_pipeline->Handed() * (kBlockHeaderBytes + BlockPacker::MaxPackedSize(m_packing, kBlockBytes));
        // The same sum WritePacked tests, taken with the worst packed size for the blocks still in
        // flight.
        const bool nearBound = m_fileSize + mostInFlight + kTrailerBytes > m_maxFileBytes;
        while (!m_pipeline->Empty() && (nearBound || m_pipeline->OldestPacked()))
            if (Status written = WriteOldest(); !written) return written;
    }
    return Succeeded();
}

Status PayloadWriter::WriteAlone(std::span<const std::uint8_t> raw)
{
    ++m_blocks;
    // Packing starts past the header's place, which WritePacked fills once the packed size is
    // known.
    const std::span room(m_alone.get() + kBlockHeaderBytes,
                         BlockPacker::MaxPackedSize(m_packing, raw.size()));
    const std::optional<std::size_t> packed = m_packer->Pack(raw, room);
    if (!packed) return FileError{FromErrno(ENOMEM)};
    return WritePacked({m_alone.get(), kBlockHeaderBytes + *packed}, raw.size());
}

// The slot is taken back only after its bytes are written, since the block's span points into it.
// Taking the oldest each time keeps the file in the order the blocks were appended.
Status PayloadWriter::WriteOldest()
{
    const std::optional<BlockPipeline::Packed> block = m_pipeline->WaitOldest();
    if (!block) return FileError{FromErrno(ENOMEM)};
    if (Status written = WritePacked(block->bytes, block->rawSize); !written) return written;
    m_pipeline->TakeBack();
    return Succeeded();
}

Status PayloadWriter::WritePacked(std::span<std::uint8_t> bytes, std::size_t rawBytes)
{
    // Refused before it is written: the bound is what the file may take.
    if (m_fileSize + bytes.size() + kTrailerBytes > m_maxFileBytes) return FileError{FileTooLarge};
    const auto rawSize = static_cast<std::uint32_t>(rawBytes);
    const auto packedSize = static_cast<std::uint32_t>(bytes.size() - kBlockHeaderBytes);
    // Lowest byte first whatever the machine: a full block's raw size, 1048576 or 0x00100000, is
    // stored as 00 00 10 00.
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(rawSize >> (8 * i));
        bytes[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(packedSize >> (8 * i));
    }
    if (Status written = m_channels.Write(m_channel, m_fileSize, bytes); !written) return written;
    // Covers the headers as well as the packed bytes, in file order, which is what Check sums
    // again.
    m_checksum.Update(bytes);
    m_fileSize += bytes.size();
    return Succeeded();
}

Result<PayloadWriter::Sealed> PayloadWriter::Seal(const std::string& folder)
{
    Status done = Succeeded();
    // Blocks reach the pipeline only once kAloneBlocks have been counted, so in this case it holds
    // nothing and the direct write cannot overtake an earlier block.
    if (m_filled > 0 && m_blocks < kAloneBlocks) {
        done = WriteAlone(m_filling.first(m_filled));
    } else if (m_filled > 0) {
        ++m_blocks;
        m_pipeline->HandOver(m_filled);
    }
    m_filling = {};
    m_filled = 0;
    while (done && !m_pipeline->Empty()) done = WriteOldest();
    m_pipeline.reset();
    // WritePacked already left room for the trailer after each block; this catches the file with
    // no blocks and a bound under 20 bytes.
    if (done && m_fileSize + kTrailerBytes > m_maxFileBytes) done = FileError{FileTooLarge};
    const Sealed sealed{m_checksum.Value(), m_fileSize + kTrailerBytes, m_packing};
    if (done) done = m_channels.Write(m_channel, m_fileSize, Trailer(m_taken, sealed.checksum));
    if (done) done = m_channels.Sync(m_channel);
    if (done) done = m_channels.Close(m_channel);
    // The index is about to name the file: its name must be as durable as its bytes.
    if (done) done = m_channels.SyncFolder(folder);
    // On failure the channel is given up but the file stays on disk, so removing it is left to the
    // caller.
    if (!done) {
        Close();
        return FileError{done.Error()};
    }
    return sealed;
}

void PayloadWriter::Close()
{
    m_pipeline.reset();
    m_filling = {};
    m_filled = 0;
    (void)m_channels.Close(m_channel);
}

Result<bool> PayloadReader::Open(const std::string& path, std::uint64_t size, Packing packing)
{
    (void)Close();
    if (!m_packer || m_packer->Kind() != packing) {
        m_packer.emplace(packing);
        m_ahead.reset();
    }
    if (Status opened = m_channels.OpenForReading(m_channel, path); !opened) return FileError{opened.Error()};
    m_open = true;
    const Result<bool> headers = ReadHeaders(size);
    // A file that fails the layout check is closed at once, so only a true result leaves the
    // reader open.
    if (!headers || !headers.Value()) (void)Close();
    return headers;
}

// Rebuilds the block table from the headers alone, skipping over the packed bytes. Block sizes
// follow from `size`: 2500000 bytes must be two blocks of 1048576 and one of 402848, and any other
// raw size is refused.
Result<bool> PayloadReader::ReadHeaders(std::uint64_t size)
{
    m_blocks.clear();
    m_size = size;
    const Result<std::uint64_t> length = m_channels.Length(m_channel);
    if (!length) return FileError{length.Error()};
    std::uint64_t at = 0;
    for (std::uint64_t made = 0; made < size;) {
        const auto rawSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(kBlockBytes, size - made));
        std::array<std::uint8_t, kBlockHeaderBytes> header{};
        // Each accepted block leaves at least the trailer's 20 bytes after it, so `at` never
        // passes the length and these unsigned subtractions cannot wrap.
        if (length.Value() - at < header.size() + kTrailerBytes) return false;
        const Result<std::size_t> got = m_channels.Read(m_channel, at, header);
        if (!got) return FileError{got.Error()};
        ByteReader fields(header);
        const std::uint32_t storedRaw = fields.U32();
        const std::uint32_t packed = fields.U32();
        if (got.Value() != header.size() || storedRaw != rawSize ||
            packed > BlockPacker::MaxPackedSize(m_packer->Kind(), rawSize) ||
            length.Value() - at - header.size() - kTrailerBytes < packed)
            return false;
        m_blocks.push_back(Block{at + header.size(), packed, rawSize});
        at += header.size() + packed;
        made += rawSize;
    }
    m_trailerAt = at;
    // Bytes left over or lacking both count as damage; with a size of zero this is the only test
    // made.
    return length.Value() - at == kTrailerBytes;
}

Result<std::size_t> PayloadReader::Read(std::uint64_t at, std::span<std::uint8_t> into)
{
    std::size_t done = 0;
    while (done < into.size() && at < m_size) {
        // Every block but the last is full, so division finds it: offset 1500000 is block 1,
        // 451424 bytes in.
        const auto index = static_cast<std::size_t>(at / kBlockBytes);
        if (m_cached != index)
            if (Status taken = Take(index); !taken) return FileError{taken.Error()};
        const std::size_t from = static_cast<std::size_t>(at - std::uint64_t{index} * kBlockBytes);
        const std::size_t count = std::min(into.size() - done, m_current.size() - from);
        std::memcpy(into.data() + done, m_current.data() + from, count);
        done += count;
        at += count;
    }
    return done;
}

// A current block from the pipeline sits in its oldest slot, so that slot must go back before the
// pipeline is asked for the next one. A block unpacked here lives in m_raw and needs no return.
void PayloadReader::ForgetCurrent()
{
    if (m_currentAhead) m_ahead->TakeBack();
    m_currentAhead = false;
    m_cached = kNone;
    m_current = {};
}

// Tries three sources in turn: a block already handed to the pipeline, a read-ahead failure
// recorded for this very block, and a direct read. m_lastAsked is updated even when the block then
// fails, so the next one still counts as in order.
Status PayloadReader::Take(std::size_t index)
{
    const bool inOrder = m_lastAsked == kNone ? index == 0 : index == m_lastAsked + 1;
    m_lastAsked = index;
    ForgetCurrent();
    const std::size_t handed = m_ahead ? m_ahead->Handed() : 0;
    // The pipeline holds the blocks just below m_nextAhead: with m_nextAhead 6 and three handed
    // over, those are 3, 4 and 5. ForgetCurrent ran first, so the block just finished is not among
    // them.
    if (handed > 0 && index >= m_nextAhead - handed && index < m_nextAhead) {
        // Blocks skipped over are never read; they are only waited for.
        for (std::size_t skipped = m_nextAhead - handed; skipped < index; ++skipped) {
            (void)m_ahead->WaitOldestUnpacked();
            m_ahead->TakeBack();
        }
        const std::optional<std::span<const std::uint8_t>> unpacked = m_ahead->WaitOldestUnpacked();
        if (!unpacked) {
            // Unpacked again here, to tell a damaged block from a want of memory.
            m_ahead->TakeBack();
            const Status here = UnpackHere(index);
            ReadAhead();
            return here;
        }
        m_current = *unpacked;
        m_currentAhead = true;
        m_cached = index;
        ReadAhead();
        return Succeeded();
    }
    // Reached only once the blocks before the failed one have been used up. The failure is told
    // once and then cleared, so asking for the same block again reads it afresh.
    if (handed == 0 && m_aheadFailed && index == m_nextAhead) {
        const int failure = *m_aheadFailed;
        m_aheadFailed.reset();
        ++m_nextAhead;
        ReadAhead();
        return FileError{failure};
    }
    // Anywhere else: what is ahead is of no use.
    if (m_ahead) m_ahead->Drop();
    m_aheadFailed.reset();
    m_nextAhead = index + 1;
    const Status here = UnpackHere(index);
    // Only reads in order start the read-ahead, so scattered reads do not pay for blocks nobody
    // asks for.
    if (here && inOrder) ReadAhead();
    return here;
}

Status PayloadReader::UnpackHere(std::size_t index)
{
    const Block& block = m_blocks[index];
    m_packed.resize(block.packedSize);
    const Result<std::size_t> got = m_channels.Read(m_channel, block.fileOffset, m_packed);
    if (!got) return FileError{got.Error()};
    m_raw.resize(block.rawSize);
    // A failure leaves no current block, because Take forgot the old one first, so a later Read
    // tries again instead of copying half-unpacked bytes.
    if (got.Value() != m_packed.size() || !m_packer->Unpack(m_packed, m_raw))
        return FileError{PayloadFile::DamagedCode()};
    m_current = m_raw;
    m_cached = index;
    return Succeeded();
}

// Failures are not returned but kept in m_aheadFailed, with m_nextAhead left on the block that
// failed, and nothing more is read until Take reports or drops them. A caller that never gets that
// far never sees the error.
void PayloadReader::ReadAhead()
{
    if (m_aheadFailed) return;
    while (m_nextAhead < m_blocks.size()) {
        if (!m_ahead)
            m_ahead.emplace(m_packer->Kind(), kBlockBytes, 0, PayloadWriter::PackingThreads(),
                            BlockPipeline::Work::Unpack);
        if (m_ahead->Full()) return;
        const Block& block = m_blocks[m_nextAhead];
        const std::span<std::uint8_t> room = m_ahead->FillingPacked().first(block.packedSize);
        const Result<std::size_t> got = m_channels.Read(m_channel, block.fileOffset, room);
        if (!got || got.Value() != room.size()) {
            m_aheadFailed = got ? PayloadFile::DamagedCode() : got.Error();
            return;
        }
        m_ahead->HandOverPacked(block.packedSize, block.rawSize);
        ++m_nextAhead;
    }
}

Status PayloadReader::Close()
{
    // The threads stop here, whatever they were unpacking, and the blocks'
    // memory goes with them: nothing is held between two reads of a step.
    m_ahead.reset();
    m_currentAhead = false;
    m_cached = kNone;
    m_current = {};
    m_lastAsked = kNone;
    m_nextAhead = 0;
    m_aheadFailed.reset();
    // Closing twice is harmless: the second call succeeds without touching the channel, which may
    // by then serve another file.
    if (!m_open) return Succeeded();
    m_open = false;
    return m_channels.Close(m_channel);
}

}  // namespace plix
