/*
 * Gives access to a movie through a single channel of m_channels. The signature and format byte
 * are read through Read, which pads short reads with zeros, and FrameCount derives the number of
 * frames from the file length alone. A failed channel call is passed back to the caller as an
 * error.
 */
#include "record/MovieFile.h"

#include "fileio/FileChannels.h"

#include <algorithm>

namespace plix {

Result<bool> MovieFile::HasMovieSignature()
{
    std::array<std::uint8_t, MovieSignature.size()> start{};
    const Result<std::size_t> read = Read(0, start);
    if (!read) return FileError{read.Error()};
    // A short file reads as zeros here, which no signature byte is.
    return start == MovieSignature;
}

Result<std::uint8_t> MovieFile::ReadFormatByte()
{
    // If the file ends before this byte and the channel reports no error, the result is 0.
    std::array<std::uint8_t, 1> flag{};
    const Result<std::size_t> read = Read(FormatByteOffset, flag);
    if (!read) return FileError{read.Error()};
    return flag[0];
}

Status MovieFile::WriteFormatByte(std::uint8_t value)
{
    const std::array<std::uint8_t, 1> flag{value};
    return Write(FormatByteOffset, flag);
}

Result<std::int64_t> MovieFile::FrameCount()
{
    const Result<std::uint64_t> length = m_channels.Length(kChannel);
    if (!length) return FileError{length.Error()};
    return FrameCountOfLength(length.Value());
}

std::int64_t MovieFile::FrameCountOfLength(std::uint64_t length)
{
    // Because one less than the header size is taken off, a last record lacking only its final
    // byte still counts as a frame.
    const std::int64_t past = static_cast<std::int64_t>(length) - (MovieHeaderSize - 1);
    // Division that rounds towards minus infinity: a 61-byte file has -1 frames, not 0.
    std::int64_t frames = past / FrameRecordSize;
    // C++ division rounds towards zero: with past at -1 the quotient is 0 and the remainder -1, so
    // this step makes it -1.
    if (past % FrameRecordSize < 0) --frames;
    return frames;
}

Result<std::size_t> MovieFile::Read(std::uint64_t offset, std::span<std::uint8_t> into)
{
    const Result<std::size_t> read = m_channels.Read(kChannel, offset, into);
    if (!read) return read;
    // Clears whatever the read did not reach; the returned count stays the real one, so a caller
    // can still detect a short read.
    std::fill(into.begin() + static_cast<std::ptrdiff_t>(read.Value()), into.end(), std::uint8_t{0});
    return read;
}

Status MovieFile::Write(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    return m_channels.Write(kChannel, offset, bytes);
}

Status MovieFile::CutTo(std::uint64_t length)
{
    const Result<std::uint64_t> now = m_channels.Length(kChannel);
    if (!now) return FileError{now.Error()};
    // A file already this short is left alone, so cutting never lengthens it.
    if (now.Value() <= length) return Succeeded();
    return m_channels.Truncate(kChannel, length);
}

Status MovieFile::Sync()
{
    return m_channels.Sync(kChannel);
}

Status MovieFile::Close()
{
    return m_channels.Close(kChannel);
}

}  // namespace plix
