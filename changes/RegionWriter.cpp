/*
 * Carries a movie's region from its old bytes to its new ones or back, in chunks of at most
 * kRegionChunkBytes. Both writers fill a buffer, write it at the region's offset plus the chunk's
 * position, and then tell `done`. Only when the last chunk is written is the length settled and
 * the file synced, so an error or a cancel on the way leaves a partly written, unsynced region.
 */
#include "changes/RegionWriter.h"

#include "record/MovieFile.h"

#include <algorithm>
#include <vector>

namespace plix {
namespace {

// Cuts the file to `length` when it is longer, then syncs it.
Status SettleLength(MovieFile& movie, std::uint64_t length)
{
    // The cut goes first so that the sync covers the new length too.
    if (Status cut = movie.CutTo(length); !cut) return cut;
    return movie.Sync();
}

}  // namespace

Status MovieRegionSource::Read(std::uint64_t at, std::span<std::uint8_t> into)
{
    std::fill(into.begin(), into.end(), std::uint8_t{0});
    if (at >= m_region.beforeSize) return Succeeded();
    // The check above keeps this subtraction from wrapping. With beforeSize 10, `at` 8 and 4 bytes
    // wanted, 2 are read and the last 2 stay 0.
    const auto inside =
        static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), m_region.beforeSize - at));
    const Result<std::size_t> read = m_movie.Read(m_region.offset + at, into.first(inside));
    if (!read) return FileError{read.Error()};
    return Succeeded();
}

Status WriteAfterSide(MovieFile& movie, const ChangeKind& kind, std::uint64_t lengthBefore,
                      RegionSource& before, bool backToFront, const ChunkDone& done)
{
    const ChangeRegion region = kind.Region(lengthBefore);
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(kRegionChunkBytes, region.afterSize)));
    // Rounds up, so 2.5 MiB makes 3 chunks. An empty after-side has no buffer to divide by, but
    // its length is still settled below.
    const std::uint64_t chunks = buffer.empty() ? 0 : (region.afterSize + buffer.size() - 1) / buffer.size();
    for (std::uint64_t n = 0; n < chunks; ++n) {
        // `before` may read the very movie being written, so the direction decides which old bytes
        // are still there when a later chunk needs them.
        const std::uint64_t index = backToFront ? chunks - 1 - n : n;
        const std::uint64_t at = index * buffer.size();
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), region.afterSize - at));
        const std::span<std::uint8_t> chunk(buffer.data(), size);
        if (Status built = kind.After(region, before, at, chunk); !built) return built;
        if (Status written = movie.Write(region.offset + at, chunk); !written) return written;
        if (done && !done(size)) return FileError{kCancelled};
    }
    return SettleLength(movie, region.LengthAfter(lengthBefore));
}

Status WriteBeforeSide(MovieFile& movie, const ChangeRegion& region, std::uint64_t lengthBefore,
                       RegionSource& before, const ChunkDone& done)
{
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(kRegionChunkBytes, region.beforeSize)));
    for (std::uint64_t at = 0; at < region.beforeSize;) {
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), region.beforeSize - at));
        const std::span<std::uint8_t> chunk(buffer.data(), size);
        if (Status read = before.Read(at, chunk); !read) return read;
        if (Status written = movie.Write(region.offset + at, chunk); !written) return written;
        if (done && !done(size)) return FileError{kCancelled};
        at += size;
    }
    return SettleLength(movie, lengthBefore);
}

}  // namespace plix
