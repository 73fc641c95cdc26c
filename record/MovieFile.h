#pragma once

#include "fileio/Result.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

namespace plix {

class FileChannels;

// The movie open on file channel 1: a 64-byte header, then one 3-byte record
// per frame. Only the format flag byte and the frame records are ever written
// (and the records moved, so the file's length may change).
// Reads that reach past the end of the file count the missing bytes as 0.
class MovieFile {
public:
    static constexpr int kChannel = 1;
    static constexpr std::array<std::uint8_t, 4> MovieSignature = {'P', 'l', 'i', 'x'};
    static constexpr std::int64_t MovieHeaderSize = 64;
    static constexpr std::int64_t FrameRecordSize = 3;
    static constexpr std::uint64_t FormatByteOffset = 22;
    static constexpr std::uint8_t ThreePlayerBit = 0x20;
    // Frame numbers are signed 32-bit; a file holding more frames cannot be edited.
    static constexpr std::int64_t kMaxFrameCount = std::numeric_limits<std::int32_t>::max();

    explicit MovieFile(FileChannels& channels) : m_channels(channels) {}

    // True when the first four bytes are "Plix" exactly; a shorter file never matches.
    Result<bool> HasMovieSignature();

    // The byte at FormatByteOffset; 0 (2-player) in a file too short to hold it.
    Result<std::uint8_t> ReadFormatByte();
    Status WriteFormatByte(std::uint8_t value);

    // floor((length - 63) / 3): negative for a file shorter than the header. Kept in
    // 64 bits so a count above kMaxFrameCount shows rather than wrapping.
    Result<std::int64_t> FrameCount();
    static std::int64_t FrameCountOfLength(std::uint64_t length);
    // The same for a length a change left: never past the frame limit, which
    // no change passes.
    static std::int32_t ChangedFrameCountOfLength(std::uint64_t length)
    {
        return static_cast<std::int32_t>(std::min(FrameCountOfLength(length), kMaxFrameCount));
    }

    // Offset of frame n's record (frames count from 1).
    static constexpr std::int64_t FrameOffset(std::int64_t n)
    {
        return MovieHeaderSize + FrameRecordSize * (n - 1);
    }

    // Fills `into` from `offset`, zeros beyond the end of the file; returns how
    // many bytes came from the file.
    Result<std::size_t> Read(std::uint64_t offset, std::span<std::uint8_t> into);

    // Writes in place; at or past the end the file grows.
    Status Write(std::uint64_t offset, std::span<const std::uint8_t> bytes);

    // Cuts the file to `length` bytes when it is longer; a shorter one stays.
    Status CutTo(std::uint64_t length);

    // Makes every write so far durable.
    Status Sync();

    // Closes channel 1; nothing happens when it holds no file.
    Status Close();

private:
    FileChannels& m_channels;
};

}  // namespace plix
