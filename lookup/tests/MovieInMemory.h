#pragma once

// A movie's bytes held in memory, read as the finders read a movie file.
#include "lookup/FrameFind.h"
#include "record/MovieFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plix::testing {

inline std::int32_t FrameCountOf(const std::vector<std::uint8_t>& file)
{
    return static_cast<std::int32_t>(MovieFile::FrameCountOfLength(file.size()));
}

// Reads as MovieFile does: bytes past the end are 0. Keeps each read's size in frames.
inline RecordReader ReaderOf(const std::vector<std::uint8_t>& file, std::vector<std::size_t>* reads = nullptr)
{
    return [&file, reads](std::int32_t first, std::span<std::uint8_t> into) -> Result<std::size_t> {
        if (reads) reads->push_back(into.size() / 3);
        const auto offset = static_cast<std::size_t>(MovieFile::FrameOffset(first));
        const std::size_t from = std::min(offset, file.size());
        const std::size_t count = std::min(into.size(), file.size() - from);
        std::fill(into.begin(), into.end(), 0);
        std::memcpy(into.data(), file.data() + from, count);
        return count;
    };
}

}  // namespace plix::testing
