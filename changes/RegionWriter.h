#pragma once

#include "changes/MovieChange.h"

namespace plix {

class MovieFile;

// Reads a region's before-side from the movie as it is now.
class MovieRegionSource : public RegionSource {
public:
    MovieRegionSource(MovieFile& movie, const ChangeRegion& region) : m_movie(movie), m_region(region) {}
    Status Read(std::uint64_t at, std::span<std::uint8_t> into) override;

private:
    MovieFile& m_movie;
    ChangeRegion m_region;
};

// Bytes handled per round of a region write: bounds its memory whatever the region's size.
constexpr std::size_t kRegionChunkBytes = std::size_t{1} << 20;

// Writes the change's after-side over its region from `before`, front to
// back or back to front, then cuts the file to its new length and syncs it.
Status WriteAfterSide(MovieFile& movie, const ChangeKind& kind, std::uint64_t lengthBefore,
                      RegionSource& before, bool backToFront, const ChunkDone& done);

// Writes the region's before-side back from `before` (the kept old bytes),
// cuts the file to `lengthBefore` and syncs it.
Status WriteBeforeSide(MovieFile& movie, const ChangeRegion& region, std::uint64_t lengthBefore,
                       RegionSource& before, const ChunkDone& done);

}  // namespace plix
