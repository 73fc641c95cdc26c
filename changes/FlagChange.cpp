/*
 * Works out which bytes of the movie a new flag value touches, and writes it. Region fixes where
 * the stretch starts, and After places the flag relative to that start.
 */
#include "changes/FlagChange.h"

#include "record/MovieFile.h"

#include <algorithm>

namespace plix {
namespace {

constexpr std::uint64_t kFlagOffset = MovieFile::FormatByteOffset;

}  // namespace

MovieChange FlagChange::Make(std::uint8_t before, std::uint8_t after)
{
    return MovieChange(std::make_shared<FlagChange>(before, after));
}

std::optional<MovieChange> FlagChange::Decode(std::span<const std::uint8_t> params)
{
    if (params.size() != kParamsSize) return std::nullopt;
    return Make(params[0], params[1]);
}

ChangeRegion FlagChange::Region(std::uint64_t lengthBefore) const
{
    // A file too short to hold the flag grows to it, zeros before it.
    if (lengthBefore > kFlagOffset) return {kFlagOffset, 1, 1};
    // With a file two bytes short of the flag's offset, this adds three bytes: two of padding,
    // then the flag.
    return {lengthBefore, 0, kFlagOffset + 1 - lengthBefore};
}

ChangeMetrics FlagChange::Metrics() const
{
    ChangeMetrics metrics;
    metrics.flagChanged = true;
    return metrics;
}

Status FlagChange::After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                         std::span<std::uint8_t> into) const
{
    if (Status read = before.Read(at, into); !read) return read;
    const std::uint64_t flagAt = kFlagOffset - region.offset;
    // `into` may be just a piece of the region, so the flag is set only if it falls inside. With
    // flagAt 2, a two-byte piece at 0 is left alone.
    if (at <= flagAt && flagAt < at + into.size()) into[flagAt - at] = m_after;
    return Succeeded();
}

Status FlagChange::Apply(MovieFile& movie, std::uint64_t, const ChunkDone&) const
{
    if (Status written = movie.WriteFormatByte(m_after); !written) return written;
    return movie.Sync();
}

}  // namespace plix
