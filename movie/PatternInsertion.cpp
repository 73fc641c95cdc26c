#include "movie/PatternInsertion.h"

#include "movie/MovieFile.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <span>
#include <vector>

namespace plix {
namespace {

// Byte indices 0..2 in record order.
std::vector<std::size_t> SelectedIndices(const ByteSelection& selection)
{
    std::vector<std::size_t> indices;
    for (std::size_t b = 0; b < selection.size(); ++b)
        if (selection[b]) indices.push_back(b);
    return indices;
}

}  // namespace

Result<std::int32_t> InsertPattern(MovieFile& movie, std::int32_t first, std::int32_t last,
                                   const FrameBytes& bytes, const ByteSelection& selection,
                                   std::int32_t chunkFrames)
{
    assert(first >= 1 && chunkFrames >= 1);
    if (first > last) return first - 1;
    const std::vector<std::size_t> selected = SelectedIndices(selection);
    if (selected.empty()) return last;

    // Each round covers the bytes from the first selected byte of its first
    // frame to the last selected byte of its last frame, so nothing after the
    // final selected byte is ever touched.
    const std::size_t lead = selected.front();
    const std::size_t tail = selected.back();
    const auto recordSize = static_cast<std::size_t>(MovieFile::FrameRecordSize);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(chunkFrames) * recordSize);

    for (std::int64_t from = first; from <= last; from += chunkFrames) {
        const std::int64_t to = std::min<std::int64_t>(last, from + chunkFrames - 1);
        const auto start = static_cast<std::uint64_t>(MovieFile::FrameOffset(from)) + lead;
        const std::size_t size = static_cast<std::size_t>(to - from) * recordSize + tail - lead + 1;
        const std::span<std::uint8_t> region(buffer.data(), size);

        const Result<std::size_t> read = movie.Read(start, region);
        if (!read) return FileError{read.Error()};
        for (std::size_t record = 0; record <= static_cast<std::size_t>(to - from); ++record)
            for (std::size_t b : selected) region[record * recordSize + b - lead] = bytes[b];

        // Inside the file the unselected bytes go back as they were read.
        const std::size_t inFile = read.Value();
        if (inFile > 0) {
            const Status written = movie.Write(start, region.first(inFile));
            if (!written) return FileError{written.Error()};
        }
        // Past the end only the selected bytes are written, one at a time, so
        // the file never grows by a byte that the single writes would not add
        // (a gap before one of them fills with zeros either way).
        for (std::size_t at = inFile; at < size; ++at) {
            const std::size_t b = (at + lead) % recordSize;
            if (!selection[b]) continue;
            const Status written = movie.Write(start + at, region.subspan(at, 1));
            if (!written) return FileError{written.Error()};
        }
    }

    const Status synced = movie.Sync();
    if (!synced) return FileError{synced.Error()};
    return last;
}

}  // namespace plix
