/*
 * Converts between pattern cells and the eight bytes of a pattern file, and moves those bytes
 * through one channel of FileChannels. Writing sends the whole encoded file from offset 0 in a
 * single call. Reading takes two steps, the signature and then the body, each at its own fixed
 * offset, so neither relies on a file position left by the other. Channel errors are passed on,
 * while a short read is an ordinary result.
 */
#include "patfile/PatternFile.h"

#include "fileio/FileChannels.h"

#include <algorithm>

namespace plix {
namespace {

constexpr std::uint64_t kBodyOffset = PatternFile::PatternSignature.size();

std::uint8_t RowByte(const std::array<bool, 8>& row)
{
    std::uint8_t value = 0;
    // Cell 0 becomes the lowest bit: a row with cells 0 and 2 held gives 1 + 4 = 0x05. Body::Cells
    // must keep the same order.
    for (int bit = 0; bit < 8; ++bit)
        if (row[bit]) value |= static_cast<std::uint8_t>(1u << bit);
    return value;
}

}  // namespace

PatternCells PatternFile::Body::Cells() const
{
    PatternCells cells{};
    for (int row = 0; row < 3; ++row)
        for (int bit = 0; bit < 8; ++bit) cells[row][bit] = (rows[row] >> bit) & 1u;
    return cells;
}

PatternFile::Bytes PatternFile::Encode(const PatternCells& cells, bool threePlayer)
{
    Bytes bytes{};
    std::copy(PatternSignature.begin(), PatternSignature.end(), bytes.begin());
    bytes[4] = threePlayer ? 1 : 0;
    for (int row = 0; row < 3; ++row) bytes[5 + row] = RowByte(cells[row]);
    return bytes;
}

Result<bool> PatternFile::HasPatternSignature()
{
    std::array<std::uint8_t, 4> head{};
    const Result<std::size_t> read = m_channels.Read(m_channel, 0, head);
    if (!read) return FileError{read.Error()};
    // The length is checked as well, so a match always rests on four bytes that were really read.
    return read.Value() == head.size() && head == PatternSignature;
}

Result<std::optional<PatternFile::Body>> PatternFile::ReadBody()
{
    std::array<std::uint8_t, 4> body{};
    const Result<std::size_t> read = m_channels.Read(m_channel, kBodyOffset, body);
    if (!read) return FileError{read.Error()};
    if (read.Value() < body.size()) return std::optional<Body>();
    return std::optional<Body>(Body{body[0], {body[1], body[2], body[3]}});
}

Status PatternFile::Write(const PatternCells& cells, bool threePlayer)
{
    return m_channels.Write(m_channel, 0, Encode(cells, threePlayer));
}

}  // namespace plix
