/*
 * Builds movie images in memory and models what an insertion does to them: 64 bytes with the
 * format flag at offset 22, then three bytes per frame. The builders stack on MovieBytes, while
 * AfterSingleWrites gives the file expected after an insertion stopped part-way.
 */
#include "tests/support/MovieBytes.h"

namespace plix::testing {

Bytes MovieBytes(std::size_t length)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const std::array<std::uint8_t, 4> signature = {'P', 'l', 'i', 'x'};
    for (std::size_t i = 0; i < signature.size() && i < length; ++i) bytes[i] = signature[i];
    return bytes;
}

Bytes MovieOfLength(std::size_t length, std::uint8_t flag)
{
    Bytes bytes = MovieBytes(length);
    if (length > 22) bytes[22] = flag;
    return bytes;
}

Bytes MovieOfFrames(std::int64_t frames, std::uint8_t flag)
{
    return MovieOfLength(static_cast<std::size_t>(64 + 3 * frames), flag);
}

Bytes MovieOfNumberedFrames(std::int64_t frames, std::uint8_t flag)
{
    Bytes bytes = MovieOfLength(64, flag);
    bytes.reserve(static_cast<std::size_t>(64 + 3 * frames));
    // Frame 258 is stored as 2, 1, 0.
    for (std::int64_t frame = 1; frame <= frames; ++frame)
        for (int b = 0; b < 3; ++b) bytes.push_back(static_cast<std::uint8_t>(frame >> (8 * b)));
    return bytes;
}

Bytes AfterSingleWrites(Bytes file, std::int64_t first, std::int64_t last, const RecordBytes& bytes,
                        const ByteChoice& selection, std::size_t count)
{
    std::size_t done = 0;
    for (std::int64_t frame = first; frame <= last; ++frame) {
        for (std::size_t b = 0; b < 3; ++b) {
            if (!selection[b]) continue;
            // Tested before the write, so a count of 0 returns the file untouched and a count
            // above the total applies the whole insertion.
            if (done++ == count) return file;
            // Frames count from 1: the second byte (b = 1) of frame 3 lies at 64 + 6 + 1 = 71.
            const auto offset = static_cast<std::size_t>(64 + 3 * (frame - 1)) + b;
            if (offset >= file.size()) file.resize(offset + 1, 0);
            file[offset] = bytes[b];
        }
    }
    return file;
}

std::size_t SingleWriteCount(std::int64_t first, std::int64_t last, const ByteChoice& selection)
{
    std::size_t perFrame = 0;
    for (bool selected : selection) perFrame += selected ? 1 : 0;
    // A reversed range is caught before the cast, which would turn a negative length into a huge
    // count.
    return last < first ? 0 : static_cast<std::size_t>(last - first + 1) * perFrame;
}

}  // namespace plix::testing
