/*
 * Both classes move integers of any width through one pair of little-endian loops, and the
 * reader's bounds check sits in Raw alone, through which its integer reads also pass.
 */
#include "history/ByteCodec.h"

#include <algorithm>

namespace plix {

void ByteWriter::Raw(std::span<const std::uint8_t> bytes)
{
    // Grown first, then copied: g++ 12 at -O3 warns falsely about insert() here.
    const std::size_t at = m_out.size();
    m_out.resize(at + bytes.size());
    std::copy(bytes.begin(), bytes.end(), m_out.begin() + static_cast<std::ptrdiff_t>(at));
}

void ByteWriter::Little(std::uint64_t value, int count)
{
    // The lowest byte goes first: 0x0102 in four bytes is 02 01 00 00.
    for (int i = 0; i < count; ++i) m_out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::span<const std::uint8_t> ByteReader::Raw(std::size_t count)
{
    if (count > Left()) {
        m_ok = false;
        // Jumping to the end makes later reads of one byte or more fail too.
        m_at = m_bytes.size();
        return {};
    }
    const auto part = m_bytes.subspan(m_at, count);
    m_at += count;
    return part;
}

std::uint64_t ByteReader::Little(std::size_t count)
{
    const auto part = Raw(count);
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < part.size(); ++i) value |= std::uint64_t{part[i]} << (8 * i);
    return value;
}

}  // namespace plix
