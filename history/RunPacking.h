#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace plix {

// The packing of the undo history's data files until zstd took its place
// (Packing::Runs): what earlier builds kept still reads through it. Movie records repeat a lot
// (the same input held for many frames, a pattern of a few frames), so
// runs that repeat the bytes 1..8 places back are kept as one token and
// everything else as literal bytes. Packing is one pass with 8-byte
// compares; bytes without repeats grow by under 1%.
namespace RunPacking {

// The most a packing of `rawSize` bytes can take.
constexpr std::size_t MaxPackedSize(std::size_t rawSize)
{
    return rawSize + rawSize / 128 + 8;
}

// Appends the packed form of `raw` to `out`.
void Pack(std::span<const std::uint8_t> raw, std::vector<std::uint8_t>& out);

// Unpacks into exactly raw.size() bytes; false when `packed` is not the
// packing of that many bytes (damaged), never reading or writing out of bounds.
bool Unpack(std::span<const std::uint8_t> packed, std::span<std::uint8_t> raw);

}  // namespace RunPacking
}  // namespace plix
