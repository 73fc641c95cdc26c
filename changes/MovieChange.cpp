/*
 * Supplies the behaviour a change kind gets when it overrides nothing: it refuses to give added
 * bytes, applies itself by building its after-side from the movie, and moves markers by its
 * metrics. Two changes are equal when their codes and stored parameters agree, so whatever tells
 * them apart has to be in the parameters.
 */
#include "changes/MovieChange.h"

#include "changes/RegionWriter.h"
#include "fileio/FileErrorCodes.h"

#include <algorithm>
#include <cerrno>

#include <utility>

namespace plix {

ChangeMetrics ChangeMetrics::Reversed() const
{
    // Only the two counts trade places; the frame positions serve both directions.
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

Status ChangeKind::ReadHeld(std::span<const std::uint8_t> held, std::uint64_t at,
                            std::span<std::uint8_t> into) const
{
    // A change without its bytes still knows their count, so the sizes differ and it refuses. The
    // qualified call avoids coming back through an override that calls ReadHeld.
    if (held.size() != AddedSize()) return ChangeKind::ReadAdded(at, into);
    // With 10 bytes held, 5 asked for at 8 give 2 copied and 3 zeros.
    const std::size_t from = static_cast<std::size_t>(std::min<std::uint64_t>(at, held.size()));
    const std::size_t copied = std::min(into.size(), held.size() - from);
    std::copy_n(held.begin() + static_cast<std::ptrdiff_t>(from), copied, into.begin());
    std::fill(into.begin() + static_cast<std::ptrdiff_t>(copied), into.end(), std::uint8_t{0});
    return Succeeded();
}

Status ChangeKind::Apply(MovieFile& movie, std::uint64_t lengthBefore, const ChunkDone& done) const
{
    MovieRegionSource before(movie, Region(lengthBefore));
    return WriteAfterSide(movie, *this, lengthBefore, before, WriteOrder() == Order::BackToFront, done);
}

bool MovieChange::operator==(const MovieChange& other) const
{
    return m_kind->Id() == other.m_kind->Id() && m_kind->Params() == other.m_kind->Params();
}

MarkerSet ChangeKind::MarkersAfter(std::span<const std::uint8_t> added, MarkerSet before) const
{
    (void)added;
    (void)before.Shift(Metrics());
    return before;
}

MarkerSet ChangeKind::MarkersBefore(std::span<const std::uint8_t> added, MarkerSet after) const
{
    (void)added;
    (void)after.Shift(Metrics().Reversed());
    return after;
}

}  // namespace plix
