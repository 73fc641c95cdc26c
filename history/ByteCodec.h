#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace plix {

// Little-endian fields, the way every file of the undo history holds them.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : m_out(out) {}

    void U8(std::uint8_t value) { m_out.push_back(value); }
    void U32(std::uint32_t value) { Little(value, 4); }
    void U64(std::uint64_t value) { Little(value, 8); }
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void I64(std::int64_t value) { U64(static_cast<std::uint64_t>(value)); }
    void Raw(std::span<const std::uint8_t> bytes);

private:
    void Little(std::uint64_t value, int count);
    std::vector<std::uint8_t>& m_out;
};

// Reads fields from untrusted bytes: past the end it yields zeros and
// remembers that it ran out, so a damaged file cannot make it read astray.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_at == m_bytes.size(); }
    std::size_t Left() const { return m_bytes.size() - m_at; }

    std::uint8_t U8() { return static_cast<std::uint8_t>(Little(1)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Little(4)); }
    std::uint64_t U64() { return Little(8); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
    // The next `count` bytes; none when fewer are left.
    std::span<const std::uint8_t> Raw(std::size_t count);

private:
    std::uint64_t Little(std::size_t count);
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
    bool m_ok = true;
};

}  // namespace plix
