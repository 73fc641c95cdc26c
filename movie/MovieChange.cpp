#include "movie/MovieChange.h"

#include "movie/RegionWriter.h"

#include <utility>

namespace plix {

ChangeMetrics ChangeMetrics::Reversed() const
{
    ChangeMetrics reversed = *this;
    std::swap(reversed.framesRemoved, reversed.framesInserted);
    return reversed;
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

}  // namespace plix
