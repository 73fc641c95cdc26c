#pragma once

#include "fileio/Result.h"
#include "history/BlockPacker.h"
#include "history/BlockPipeline.h"
#include "history/Crc32.h"
#include "history/HistoryIndex.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plix {

class FileChannels;

// A step's data file, "<id>.old" in the history's folder: its old bytes
// (followed by any bytes the change added, which the movie cannot give
// back; to this file they are all old bytes) in blocks of kBlockBytes (the last one shorter), each packed and
// headed by its raw and packed sizes (4 bytes each), then a trailer: its magic, the old byte count and the
// CRC-32 of the blocks as stored (so checking it costs what the file's size costs). The file does not say
// its packing (each block is packed the same way); the index does, beside its checksum. A block zstd
// cannot shrink is still a zstd frame, 34 bytes longer than the block, which zstd copies back as fast as
// a copy: storing it raw would save too little to be worth a second form.
namespace PayloadFile {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

std::string PathOf(const std::string& folder, std::uint64_t id);

// The code for old bytes that no longer read as written (1074).
int DamagedCode();

// The id of a data file's name; nothing for every other name.
std::optional<std::uint64_t> IdOf(std::string_view name);

// The file's size when it holds `size` old bytes with this checksum, read
// on `channel`; nothing when it is missing or damaged.
Result<std::optional<std::uint64_t>> Check(FileChannels& channels, int channel, const std::string& path,
                                           std::uint64_t size, std::uint32_t checksum, Packing packing);

// Removes the data files in `folder` that are none of `keep`, leaving every
// other name alone. Best effort: what cannot be listed or removed stays.
void RemoveOthers(FileChannels& channels, const std::string& folder, std::span<const std::uint64_t> keep);

}  // namespace PayloadFile

// Writes one data file on a channel, block by block as the old bytes come.
// The first few blocks are packed on the caller's thread, straight from its
// bytes: for a region of a few MiB a thread costs more than it saves. Past
// them whole blocks are packed on a few threads while the caller reads on,
// and written in order on the caller's thread as they are ready, so a long
// region costs the time of its slowest part, not of all of them, and only a
// few blocks' memory.
class PayloadWriter {
public:
    PayloadWriter(FileChannels& channels, int channel) : m_channels(channels), m_channel(channel) {}

    // Starts a new file at `path`, in place of any there, its blocks in
    // `packing`. The whole file, trailer included, may take at most
    // `maxFileBytes`: past that the writing fails with FileTooLarge before
    // anything beyond is written.
    Status Create(const std::string& path, std::uint64_t maxFileBytes, Packing packing);
    Status Append(std::span<const std::uint8_t> bytes);
    // How many old bytes were appended.
    std::uint64_t Taken() const { return m_taken; }

    struct Sealed {
        std::uint32_t checksum = 0;
        std::uint64_t fileBytes = 0;
        Packing packing = Packing::Runs;
    };
    // Writes what is left and the trailer, makes the file durable and
    // closes it, then makes its name in `folder` durable too.
    Result<Sealed> Seal(const std::string& folder);

    // Gives the file up: closes the channel, leaving the file to be removed.
    void Close();

    // How many threads pack a long region's blocks.
    static std::size_t PackingThreads();

private:
    // Writes the oldest block handed over, waiting until it is packed.
    Status WriteOldest();
    // Packs a block on this thread and writes it.
    Status WriteAlone(std::span<const std::uint8_t> raw);
    Status WritePacked(std::span<std::uint8_t> block, std::size_t rawSize);

    FileChannels& m_channels;
    int m_channel;
    Packing m_packing = Packing::Zstd;
    std::uint64_t m_maxFileBytes = 0;
    std::uint64_t m_taken = 0;
    std::uint64_t m_fileSize = 0;  // bytes written to the file
    Crc32 m_checksum;              // of the bytes written
    std::uint64_t m_blocks = 0;    // blocks written or handed over
    std::optional<BlockPacker> m_packer;
    std::unique_ptr<std::uint8_t[]> m_alone;  // a block's header and packed bytes, packed here
    std::optional<BlockPipeline> m_pipeline;
    std::span<std::uint8_t> m_filling;  // the block being filled, none between blocks
    std::size_t m_filled = 0;
};

// Reads a data file's old bytes back on a channel, one unpacked block at a
// time, keeping the one read last for the reads that follow. Read in order,
// the next few blocks are read on the caller's thread and unpacked on a few
// others while the caller works on the current one, so a long region costs
// about the time of reading it, not of unpacking it; a read elsewhere drops
// them. Memory stays a few blocks whatever the file's length.
class PayloadReader {
public:
    PayloadReader(FileChannels& channels, int channel) : m_channels(channels), m_channel(channel) {}

    // Opens the file and reads its block headers: false (and closed) when
    // it does not hold `size` bytes in blocks of `packing` followed by a trailer.
    Result<bool> Open(const std::string& path, std::uint64_t size, Packing packing);
    // Up to into.size() bytes from `at`; fewer only at the end; 1074 when a
    // block does not unpack.
    Result<std::size_t> Read(std::uint64_t at, std::span<std::uint8_t> into);
    // Closes the channel, stopping the threads that unpack ahead.
    Status Close();

    // Where the trailer starts: the size of the blocks as stored.
    std::uint64_t TrailerAt() const { return m_trailerAt; }

private:
    Result<bool> ReadHeaders(std::uint64_t size);
    // Makes block `index` the current one.
    Status Take(std::size_t index);
    // Reads and unpacks block `index` on this thread.
    Status UnpackHere(std::size_t index);
    // Hands the blocks after the last one handed over to the pipeline, as
    // many as it has room for.
    void ReadAhead();
    void ForgetCurrent();

    static constexpr std::size_t kNone = SIZE_MAX;
    struct Block {
        std::uint64_t fileOffset;
        std::uint32_t packedSize;
        std::uint32_t rawSize;
    };
    FileChannels& m_channels;
    int m_channel;
    bool m_open = false;
    std::vector<Block> m_blocks;
    std::uint64_t m_size = 0;
    std::uint64_t m_trailerAt = 0;
    std::size_t m_cached = kNone;             // the current block
    std::span<const std::uint8_t> m_current;  // its bytes
    bool m_currentAhead = false;              // they are the pipeline's oldest block's
    std::size_t m_lastAsked = kNone;          // the block asked for last, to tell reads in order
    std::size_t m_nextAhead = 0;              // the block after the last one handed to the pipeline
    // Why the read-ahead could not read block m_nextAhead: said when it is
    // asked for, as reading it then would have.
    std::optional<int> m_aheadFailed;
    std::optional<BlockPacker> m_packer;
    std::optional<BlockPipeline> m_ahead;
    std::vector<std::uint8_t> m_packed;
    std::vector<std::uint8_t> m_raw;
};

}  // namespace plix
