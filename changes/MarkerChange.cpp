/*
 * Records one frame's marker note before and after an edit, leaving the movie's own bytes alone.
 * The two notes are stored end to end as the added bytes, and the parameters keep the frame and
 * both sizes, which is how they are told apart again. Undo and redo share one path that sets or
 * removes the marker, differing only in which note they take.
 */
#include "changes/MarkerChange.h"

#include "history/ByteCodec.h"

#include <algorithm>

namespace plix {
namespace {

std::int32_t SizeOf(const std::optional<std::string>& note)
{
    // An empty note has size 0 while no note has kNone, so the two stay distinct when stored.
    return note ? static_cast<std::int32_t>(note->size()) : MarkerChange::kNone;
}

std::size_t Bytes(std::int32_t size)
{
    return size == MarkerChange::kNone ? 0 : static_cast<std::size_t>(size);
}

}  // namespace

MovieChange MarkerChange::Make(std::int32_t frame, std::optional<std::string> before,
                               std::optional<std::string> after)
{
    std::vector<std::uint8_t> added;
    // The old note must come first, since NoteAfter skips its size. "ab" changed to "xyz" is kept
    // as "abxyz" with sizes 2 and 3.
    for (const auto& note : {before, after})
        if (note) added.insert(added.end(), note->begin(), note->end());
    return MovieChange(
        std::make_shared<MarkerChange>(frame, SizeOf(before), SizeOf(after), std::move(added)));
}

std::optional<MovieChange> MarkerChange::Decode(std::span<const std::uint8_t> params)
{
    if (params.size() != kParamsSize) return std::nullopt;
    ByteReader in(params);
    const std::int32_t frame = in.I32();
    const std::int32_t before = in.I32();
    const std::int32_t after = in.I32();
    // A change with no note on either side would do nothing, so it is refused.
    if (frame < 1 || before < kNone || after < kNone || (before == kNone && after == kNone))
        return std::nullopt;
    // The parameters carry sizes but no text, so the held bytes are empty here and the notes are
    // read from the `added` passed in later.
    return MovieChange(std::make_shared<MarkerChange>(frame, before, after, std::vector<std::uint8_t>{}));
}

std::vector<std::uint8_t> MarkerChange::Params() const
{
    std::vector<std::uint8_t> params;
    ByteWriter out(params);
    out.I32(m_frame);
    out.I32(m_beforeSize);
    out.I32(m_afterSize);
    return params;
}

ChangeRegion MarkerChange::Region(std::uint64_t lengthBefore) const
{
    return {lengthBefore, 0, 0};
}

ChangeMetrics MarkerChange::Metrics() const
{
    ChangeMetrics metrics;
    metrics.firstFrame = m_frame;
    // A last frame below the first makes an empty range: a marker on frame 12 gives 12 and 11.
    metrics.lastFrame = m_frame - 1;
    return metrics;
}

std::uint64_t MarkerChange::AddedSize() const
{
    return Bytes(m_beforeSize) + Bytes(m_afterSize);
}

std::optional<std::string> MarkerChange::NoteBefore(std::span<const std::uint8_t> added) const
{
    return Note(added, 0, m_beforeSize);
}

std::optional<std::string> MarkerChange::NoteAfter(std::span<const std::uint8_t> added) const
{
    return Note(added, Bytes(m_beforeSize), m_afterSize);
}

std::optional<std::string> MarkerChange::Note(std::span<const std::uint8_t> added, std::size_t at,
                                              std::int32_t size) const
{
    if (size == kNone) return std::nullopt;
    // Both cuts are capped, so too few bytes give a shorter note instead of a read past the end.
    // With sizes 2 and 3 but 4 bytes, the later note gets 2.
    const std::span<const std::uint8_t> bytes = added.subspan(std::min(at, added.size()));
    const auto taken = bytes.first(std::min(bytes.size(), Bytes(size)));
    return std::string(taken.begin(), taken.end());
}

Status MarkerChange::After(const ChangeRegion&, RegionSource&, std::uint64_t,
                           std::span<std::uint8_t> into) const
{
    std::fill(into.begin(), into.end(), std::uint8_t{0});
    return Succeeded();
}

Status MarkerChange::Apply(MovieFile&, std::uint64_t, const ChunkDone&) const
{
    // Not a byte of the movie changes, so there is nothing to write or sync.
    return Succeeded();
}

namespace {

MarkerSet WithNote(MarkerSet markers, std::int32_t frame, std::optional<std::string> note)
{
    if (note)
        markers.Set(frame, std::move(*note));
    else
        markers.Remove(frame);
    return markers;
}

}  // namespace

MarkerSet MarkerChange::MarkersAfter(std::span<const std::uint8_t> added, MarkerSet before) const
{
    return WithNote(std::move(before), m_frame, NoteAfter(added));
}

MarkerSet MarkerChange::MarkersBefore(std::span<const std::uint8_t> added, MarkerSet after) const
{
    return WithNote(std::move(after), m_frame, NoteBefore(added));
}

}  // namespace plix
