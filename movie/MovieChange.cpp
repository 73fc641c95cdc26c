/*
 * Supplies the behaviour changes share: reversing metrics, refusing added bytes by default,
 * writing the after-side, and comparing by kind and parameters.
 */
#include "movie/MovieChange.h"

#include "fileio/FileErrorCodes.h"
#include "movie/RegionWriter.h"

#include <cerrno>

#include <utility>

namespace plix {

ChangeMetrics ChangeMetrics::Reversed() const
{
    // The first frame is copied unchanged, so deleting 3 frames reverses to inserting 3 there.
    ChangeMetrics reversed = *this;
    std::swap(reversed.framesRemoved, reversed.framesInserted);
    return reversed;
}

Status RegionSource::ReadAdded(std::uint64_t, std::span<std::uint8_t>)
{
    return FileError{FileErrorCodes::FromErrno(EINVAL)};
}

Status ChangeKind::ReadAdded(std::uint64_t, std::span<std::uint8_t>) const
{
    return FileError{FileErrorCodes::FromErrno(EINVAL)};
}

Status ChangeKind::Apply(MovieFile& movie, std::uint64_t lengthBefore, const ChunkDone& done) const
{
    // Reads from the movie being written, so the kind's order decides which bytes are read before
    // being overwritten.
    MovieRegionSource before(movie, Region(lengthBefore));
    return WriteAfterSide(movie, *this, lengthBefore, before, WriteOrder() == Order::BackToFront, done);
}

bool MovieChange::operator==(const MovieChange& other) const
{
    return m_kind->Id() == other.m_kind->Id() && m_kind->Params() == other.m_kind->Params();
}

}  // namespace plix
