/*
 * Builds a throwaway movie on disk for a benchmark to open and measure. Both constructors end in
 * the one taking `next`: it makes the folder, opens the file exclusively, writes the header,
 * appends the records slice by slice and syncs. Any step that fails throws, so a constructed
 * object always has a complete file behind it.
 */
#include "bench/BenchMovie.h"

#include "bench/RecordMaker.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace plix {
// The lambda is mutable because the maker it owns moves on with each Next().
BenchMovie::BenchMovie(std::int32_t frames, BenchRecords records)
    : BenchMovie(frames, [maker = RecordMaker(records)]() mutable { return maker.Next(); })
{
}

BenchMovie::BenchMovie(std::int32_t frames, const std::function<FrameBytes()>& next)
{
    const char* base = std::getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/plix-bench-XXXXXX";
    // mkdtemp replaces the X's inside `dir` itself, so m_dir, and with it Path(), is right only
    // after this call.
    if (!mkdtemp(dir.data())) throw std::runtime_error("cannot create a directory from " + dir);
    m_dir = dir;
    if (!channels.OpenExclusive(MovieFile::kChannel, Path()))
        throw std::runtime_error("cannot open the movie in " + m_dir);

    std::vector<std::uint8_t> header(MovieFile::MovieHeaderSize, 0);
    std::copy(MovieFile::MovieSignature.begin(), MovieFile::MovieSignature.end(), header.begin());
    header[MovieFile::FormatByteOffset] = MovieFile::ThreePlayerBit;
    if (!channels.Write(MovieFile::kChannel, 0, header)) throw std::runtime_error("cannot write the header");

    // Written in slices so building the file does not raise the peak memory
    // that the benchmarks measure.
    constexpr std::int64_t kSliceFrames = std::int64_t{1} << 18;
    std::vector<std::uint8_t> slice;
    // Frames count from 1: 300,000 of them go out as 1 to 262,144, then 262,145 to 300,000.
    for (std::int64_t first = 1; first <= frames; first += kSliceFrames) {
        slice.clear();
        for (std::int64_t frame = first; frame < std::min<std::int64_t>(first + kSliceFrames, frames + 1);
             ++frame) {
            const FrameBytes record = next();
            slice.insert(slice.end(), record.begin(), record.end());
        }
        if (!channels.Write(MovieFile::kChannel, static_cast<std::uint64_t>(MovieFile::FrameOffset(first)),
                            slice))
            throw std::runtime_error("cannot write the frames");
    }
    if (!channels.Sync(MovieFile::kChannel)) throw std::runtime_error("cannot sync the movie");
}

BenchMovie::~BenchMovie()
{
    (void)channels.Close(MovieFile::kChannel);
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

}  // namespace plix
