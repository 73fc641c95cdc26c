#pragma once

#include "tests/support/TempDir.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace plix::testing {

// `length` bytes starting "Plix", every later byte different from its
// neighbours, so a byte written in the wrong place shows.
Bytes MovieBytes(std::size_t length);

// The same with the format flag byte (when the file holds one) set to `flag`.
Bytes MovieOfLength(std::size_t length, std::uint8_t flag = 0x27);
// A movie of `frames` whole records.
Bytes MovieOfFrames(std::int64_t frames, std::uint8_t flag = 0x27);
// A movie whose every record holds its own frame number (low byte first), so
// a frame moved by any distance shows; the pattern above repeats every 256
// bytes, which a shift of a multiple of 256 bytes would hide.
Bytes MovieOfNumberedFrames(std::int64_t frames, std::uint8_t flag = 0x27);

// Input bytes 1..3 of a record, and which of them an insertion writes.
using RecordBytes = std::array<std::uint8_t, 3>;
using ByteChoice = std::array<bool, 3>;

// The insertion's order: frame by frame from `first` to `last`, bytes 1, 2, 3
// within a frame, the selected ones only. `file` after the first `count`
// single-byte writes of that order; a write past the end fills any gap
// before it with zeros, as the file system does.
Bytes AfterSingleWrites(Bytes file, std::int64_t first, std::int64_t last, const RecordBytes& bytes,
                        const ByteChoice& selection, std::size_t count);

// How many single-byte writes that insertion makes.
std::size_t SingleWriteCount(std::int64_t first, std::int64_t last, const ByteChoice& selection);

}  // namespace plix::testing
