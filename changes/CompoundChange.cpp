/*
 * Joins several changes into one that is stored, made and taken back as a single step. Each part
 * is described against the file its predecessors left, so the code carries a running length from
 * part to part. Apply writes the parts into the file one after another, while After works out any
 * piece of the result without writing, going from the last part down to the bytes before the
 * first. The added bytes of the parts lie back to back in part order, and every reader of them
 * relies on that layout. Metrics folds the parts' frame ranges into one.
 */
#include "changes/CompoundChange.h"

#include "changes/ChangeRegistry.h"
#include "changes/RegionSegment.h"
#include "history/ByteCodec.h"
#include "record/MovieFile.h"

#include <algorithm>
#include <limits>

namespace plix {
namespace {

// A change's effect on frame numbers as one stretch: frames [start, end) of
// the side before became [start, end + delta) of the side after, and every
// later frame moved by delta.
struct Stretch {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t delta = 0;
    // Kept beside `delta`, because an insertion of 2 frames at 10 and a deletion of 2 at 50 add up
    // to 0 while the frames between them have still moved.
    bool shifts = false;
};

Stretch StretchOf(const ChangeMetrics& metrics)
{
    const std::int64_t first = metrics.firstFrame;
    // Metrics give either an inclusive last frame or a number of frames removed; the further end
    // of the two is taken, as an exclusive one.
    const std::int64_t end = std::max<std::int64_t>(std::int64_t{metrics.lastFrame} + 1,
                                                    first + std::int64_t{metrics.framesRemoved});
    return {first, std::max(first, end), std::int64_t{metrics.framesInserted} - metrics.framesRemoved,
            metrics.Shifts()};
}

bool Empty(const ChangeMetrics& metrics)
{
    return !metrics.Shifts() && metrics.lastFrame < metrics.firstFrame;
}

// `later` made after `earlier`, in one stretch of the side before both.
Stretch Then(const Stretch& earlier, const Stretch& later)
{
    // The later stretch is counted in frames the earlier one has already moved. Say [10, 15) grew
    // by 5 and then [18, 25) shrank by 2: the earlier end is now 20, and 25 lies past it, so it
    // goes back to 25 - 5 = 20. Together [10, 20) became [10, 23). A later end at or before 20
    // would lie within the earlier stretch and leave the end at 15.
    const std::int64_t earlierEndAfter = earlier.end + earlier.delta;
    Stretch both;
    both.start = std::min(earlier.start, later.start);
    both.shifts = earlier.shifts || later.shifts;
    both.delta = earlier.delta + later.delta;
    // Where the later stretch ends, seen from the side before the earlier one.
    both.end = later.end <= earlierEndAfter ? earlier.end : later.end - earlier.delta;
    both.end = std::max(both.end, both.start);
    return both;
}

// Sums of several parts can leave the 32-bit range, so they stop at its limits instead of
// wrapping.
std::int32_t Frame(std::int64_t frame)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(frame, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The part regions of every level, the length before each part.
struct Levels {
    std::vector<ChangeRegion> regions;
    std::uint64_t lengthAfter = 0;
};

// Regions depend on the file length, so each part is asked with the length its predecessors leave:
// after 6 bytes are inserted into a file of 300, the next part is asked with 306.
Levels LevelsOf(const std::vector<MovieChange>& parts, std::uint64_t lengthBefore)
{
    Levels levels;
    std::uint64_t length = lengthBefore;
    for (const MovieChange& part : parts) {
        const ChangeRegion region = part->Region(length);
        levels.regions.push_back(region);
        length = region.LengthAfter(length);
    }
    levels.lengthAfter = length;
    return levels;
}

// The compound's region after its first `level` parts, read from the one
// before it: positions count from the compound's offset, as `base` (the
// side before every part, with the added bytes) does.
class Chain {
public:
    // Only references and a span are kept, so the parts, levels, base and offsets must outlive the
    // chain. After holds them for the length of its read.
    Chain(const std::vector<MovieChange>& parts, const Levels& levels, std::uint64_t offset,
          RegionSource& base, std::span<const std::uint64_t> addedOffsets)
        : m_parts(parts), m_levels(levels), m_offset(offset), m_base(base), m_addedOffsets(addedOffsets)
    {
    }

    Status Read(std::size_t level, std::uint64_t at, std::span<std::uint8_t> into);
    Status ReadAdded(std::size_t part, std::uint64_t at, std::span<std::uint8_t> into)
    {
        // Reads stop at the end of this part's added bytes and give zeros beyond, so a part cannot
        // run into the slice of the next one.
        std::fill(into.begin(), into.end(), std::uint8_t{0});
        const std::uint64_t size = m_parts[part]->AddedSize();
        if (at >= size) return Succeeded();
        const auto kept = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), size - at));
        return m_base.ReadAdded(m_addedOffsets[part] + at, into.first(kept));
    }

private:
    const std::vector<MovieChange>& m_parts;
    const Levels& m_levels;
    std::uint64_t m_offset;
    RegionSource& m_base;
    std::span<const std::uint64_t> m_addedOffsets;
};

// One part's before-side: the level below it over the part's own region,
// zeros beyond it, and the part's slice of the added bytes.
class PartBefore : public RegionSource {
public:
    PartBefore(Chain& chain, std::size_t part, std::uint64_t start, std::uint64_t size)
        : m_chain(chain), m_part(part), m_start(start), m_size(size)
    {
    }
    Status Read(std::uint64_t at, std::span<std::uint8_t> into) override
    {
        std::fill(into.begin(), into.end(), std::uint8_t{0});
        if (at >= m_size) return Succeeded();
        const auto inside = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), m_size - at));
        // Level `m_part` is the content before this part is made, since level n has the first n
        // parts made.
        return m_chain.Read(m_part, m_start + at, into.first(inside));
    }
    Status ReadAdded(std::uint64_t at, std::span<std::uint8_t> into) override
    {
        return m_chain.ReadAdded(m_part, at, into);
    }

private:
    Chain& m_chain;
    std::size_t m_part;
    std::uint64_t m_start;
    std::uint64_t m_size;
};

// Recurses one level down for each part. The piece asked for is cut in three: bytes ahead of the
// part's region come from below at the same place, bytes within it from the part's After, and
// bytes behind it from below at a shifted place. With a region at 30 that grows from 10 to 16
// bytes, position 50 is 4 past the new end at 46, so it is read at 40 + 4 = 44 below.
Status Chain::Read(std::size_t level, std::uint64_t at, std::span<std::uint8_t> into)
{
    if (level == 0) return m_base.Read(at, into);
    const std::size_t part = level - 1;
    const ChangeRegion& region = m_levels.regions[part];
    // Cannot go below zero: the compound's offset is the smallest of its parts' offsets.
    const std::uint64_t start = region.offset - m_offset;
    const auto below = [&](std::uint64_t from) {
        return [this, part, from](std::uint64_t position, std::span<std::uint8_t> piece) {
            return Read(part, from + position, piece);
        };
    };
    if (Status s = FillSegment(at, into, 0, start, below(0)); !s) return s;
    if (Status s = FillSegment(at, into, start, region.afterSize,
                               [&](std::uint64_t position, std::span<std::uint8_t> piece) {
                                   PartBefore before(*this, part, start, region.beforeSize);
                                   return m_parts[part]->After(region, before, position, piece);
                               });
        !s)
        return s;
    const std::uint64_t tail = start + region.afterSize;
    // The largest size whose end still fits in 64 bits, so the tail covers whatever is left of the
    // piece.
    return FillSegment(at, into, tail, UINT64_MAX - tail, below(start + region.beforeSize));
}

}  // namespace

CompoundChange::CompoundChange(std::vector<MovieChange> parts) : m_parts(std::move(parts)) {}

// Parts that are compounds are replaced by their own parts, so the limit of kMaxParts counts the
// flattened list. A single part is returned as it is, without a compound around it; an empty list
// gives nothing.
std::optional<MovieChange> CompoundChange::Make(std::span<const MovieChange> parts)
{
    std::vector<MovieChange> flat;
    for (const MovieChange& part : parts) {
        if (const auto* compound = dynamic_cast<const CompoundChange*>(&part.Kind()))
            flat.insert(flat.end(), compound->m_parts.begin(), compound->m_parts.end());
        else
            flat.push_back(part);
    }
    if (flat.empty() || flat.size() > kMaxParts) return std::nullopt;
    if (flat.size() == 1) return flat.front();
    return MovieChange(std::make_shared<CompoundChange>(std::move(flat)));
}

std::vector<std::uint8_t> CompoundChange::Params() const
{
    std::vector<std::uint8_t> params;
    ByteWriter out(params);
    // The layout is a count, then for each part its code, the size of its parameters and the
    // parameters. The size is stored for fixed-length kinds too, so Decode can cut out a part's
    // bytes before knowing its kind.
    out.U32(static_cast<std::uint32_t>(m_parts.size()));
    for (const MovieChange& part : m_parts) {
        const std::vector<std::uint8_t> own = part->Params();
        out.U8(part->Id());
        out.U32(static_cast<std::uint32_t>(own.size()));
        out.Raw(own);
    }
    return params;
}

std::optional<MovieChange> CompoundChange::Decode(std::span<const std::uint8_t> params)
{
    ByteReader in(params);
    const std::uint32_t count = in.U32();
    // Make never wraps fewer than two parts, so a smaller count is refused, as is one over the
    // limit.
    if (!in.Ok() || count < 2 || count > kMaxParts) return std::nullopt;
    std::vector<MovieChange> parts;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t id = in.U8();
        const std::uint32_t size = in.U32();
        const auto own = in.Raw(size);
        // Parts are flat: a compound inside one was never written.
        if (!in.Ok() || id == kId) return std::nullopt;
        // The registry checks the code and length again for the part. As compounds were refused
        // above, this call cannot nest any deeper.
        std::optional<MovieChange> part = ChangeRegistry::Decode(id, own);
        if (!part) return std::nullopt;
        parts.push_back(std::move(*part));
    }
    // Bytes left after the last part mean the parameters do not match their count, so the whole
    // change is refused.
    if (!in.AtEnd()) return std::nullopt;
    return MovieChange(std::make_shared<CompoundChange>(std::move(parts)));
}

ChangeRegion CompoundChange::Region(std::uint64_t lengthBefore) const
{
    // To the end of the file on both sides, so that the length before every
    // part follows from the region alone.
    const Levels levels = LevelsOf(m_parts, lengthBefore);
    // Bytes ahead of the smallest offset are touched by no part and keep their place at every
    // level. For a file of 300 bytes, parts at 90 and 60 and 6 bytes of growth, the region is
    // offset 60, 240 bytes before and 246 after.
    std::uint64_t offset = lengthBefore;
    for (const ChangeRegion& region : levels.regions) offset = std::min(offset, region.offset);
    return {offset, lengthBefore - offset, levels.lengthAfter - offset};
}

ChangeMetrics CompoundChange::Metrics() const
{
    std::optional<Stretch> all;
    bool flag = false;
    for (const MovieChange& part : m_parts) {
        const ChangeMetrics metrics = part->Metrics();
        flag = flag || metrics.flagChanged;
        // A part that touches no frames would otherwise pull the start of the joint stretch to its
        // own first frame. Its flag has been noted already.
        if (Empty(metrics)) continue;
        all = all ? Then(*all, StretchOf(metrics)) : StretchOf(metrics);
    }
    ChangeMetrics metrics;
    metrics.flagChanged = flag;
    if (!all) return metrics;
    metrics.firstFrame = Frame(all->start);
    if (all->shifts) {
        // Replaced as one stretch, with whatever moved after it.
        metrics.framesRemoved = Frame(all->end - all->start);
        metrics.framesInserted = Frame(all->end + all->delta - all->start);
    } else {
        // The stretch's end is exclusive, the last frame inclusive.
        metrics.lastFrame = Frame(all->end - 1);
    }
    return metrics;
}

// The parts' metrics stay separate here: each counts frames as the parts before it left them, so
// they only make sense taken in order.
std::vector<ChangeMetrics> CompoundChange::PartMetrics() const
{
    std::vector<ChangeMetrics> metrics;
    for (const MovieChange& part : m_parts) metrics.push_back(part->Metrics());
    return metrics;
}

std::uint64_t CompoundChange::AddedSize() const
{
    return AddedOffset(m_parts.size());
}

// Where part `index` begins in the joined added bytes. With sizes 0, 12 and 6, part 2 begins at
// 12, and an index equal to the number of parts gives the total of 18.
std::uint64_t CompoundChange::AddedOffset(std::size_t index) const
{
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < index; ++i) offset += m_parts[i]->AddedSize();
    return offset;
}

// Walks the parts in the same order as AddedOffset, handing each the piece of the request that
// falls in its slice. Bytes past the last slice stay zero.
Status CompoundChange::ReadAdded(std::uint64_t at, std::span<std::uint8_t> into) const
{
    std::fill(into.begin(), into.end(), std::uint8_t{0});
    std::uint64_t from = 0;
    for (const MovieChange& part : m_parts) {
        const std::uint64_t size = part->AddedSize();
        const Status read =
            FillSegment(at, into, from, size, [&](std::uint64_t position, std::span<std::uint8_t> piece) {
                return part->ReadAdded(position, piece);
            });
        if (!read) return read;
        from += size;
    }
    return Succeeded();
}

Status CompoundChange::After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                             std::span<std::uint8_t> into) const
{
    // The region runs to the end of the file, so its offset plus its size before is the whole
    // length before, from which the levels are rebuilt.
    const Levels levels = LevelsOf(m_parts, region.offset + region.beforeSize);
    std::vector<std::uint64_t> addedOffsets;
    for (std::size_t i = 0; i < m_parts.size(); ++i) addedOffsets.push_back(AddedOffset(i));
    Chain chain(m_parts, levels, region.offset, before, addedOffsets);
    std::fill(into.begin(), into.end(), std::uint8_t{0});
    if (at >= region.afterSize) return Succeeded();
    const auto inside = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), region.afterSize - at));
    return chain.Read(m_parts.size(), at, into.first(inside));
}

// A part that fails ends the run at once, and the parts made before it are not undone here. The
// next length is calculated from the part's region, not asked of the movie.
Status CompoundChange::Apply(MovieFile& movie, std::uint64_t lengthBefore, const ChunkDone& done) const
{
    std::uint64_t length = lengthBefore;
    for (const MovieChange& part : m_parts) {
        if (Status made = part->Apply(movie, length, done); !made) return made;
        length = part->Region(length).LengthAfter(length);
    }
    return Succeeded();
}

bool CompoundChange::MayChangeMarkers() const
{
    return std::ranges::any_of(m_parts, [](const MovieChange& part) { return part->MayChangeMarkers(); });
}

bool CompoundChange::MarkersNeedAdded() const
{
    return std::ranges::any_of(m_parts, [](const MovieChange& part) { return part->MarkersNeedAdded(); });
}

std::span<const std::uint8_t> CompoundChange::AddedOf(std::size_t index,
                                                      std::span<const std::uint8_t> added) const
{
    if (!m_parts[index]->MarkersNeedAdded()) return {};
    // Both ends are clamped, so added bytes shorter than the parts' total give a short or empty
    // slice instead of one out of range.
    const std::uint64_t from = std::min<std::uint64_t>(AddedOffset(index), added.size());
    const std::uint64_t size = std::min<std::uint64_t>(m_parts[index]->AddedSize(), added.size() - from);
    return added.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(size));
}

MarkerSet CompoundChange::MarkersAfter(std::span<const std::uint8_t> added, MarkerSet before) const
{
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        before = m_parts[i]->MarkersAfter(AddedOf(i, added), std::move(before));
    return before;
}

MarkerSet CompoundChange::MarkersBefore(std::span<const std::uint8_t> added, MarkerSet after) const
{
    // Parts are taken back last to first, as each one expects the markers as it left them. The
    // test lowers `i` after comparing, so the unsigned index reaches part 0 and stops there.
    for (std::size_t i = m_parts.size(); i-- > 0;)
        after = m_parts[i]->MarkersBefore(AddedOf(i, added), std::move(after));
    return after;
}

// Parts without a flag are skipped, and the result is empty when no part has one. If one part
// turns the flag from 0 to 1 and a later one from 1 to 2, the answer is 0 for before and 2 for
// after.
std::optional<std::uint8_t> CompoundChange::FlagOn(bool after) const
{
    std::optional<std::uint8_t> flag;
    for (const MovieChange& part : m_parts) {
        const std::optional<std::uint8_t> own = part->FlagOn(after);
        if (!own) continue;
        // The flag after is the last part's that sets one, the flag before the first's.
        flag = own;
        if (!after) break;
    }
    return flag;
}

}  // namespace plix
