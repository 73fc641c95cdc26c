/*
 * Turns the markers lost in a frame deletion into bytes that can be kept, and back into markers
 * for undo. The parameters hold only the byte size of that text, so a decoded change knows the
 * size and relies on its caller to pass the text as `added`. The numbers of the deletion itself
 * are written and checked by DeleteFrames.
 */
#include "changes/DeleteMarkedFrames.h"

#include "history/ByteCodec.h"
#include "markers/MarkerLines.h"

namespace plix {
namespace {

std::vector<std::uint8_t> BytesOf(const MarkerSet& markers)
{
    const std::string text = MarkerLines::Format(markers);
    return {text.begin(), text.end()};
}

}  // namespace

DeleteMarkedFrames::DeleteMarkedFrames(std::int32_t first, std::int32_t count, const MarkerSet& removed)
    : m_first(first), m_count(count), m_delete(first, count), m_removed(BytesOf(removed))
{
    m_removedSize = static_cast<std::uint32_t>(m_removed.size());
}

DeleteMarkedFrames::DeleteMarkedFrames(std::int32_t first, std::int32_t count, std::uint32_t removedSize)
    : m_first(first), m_count(count), m_delete(first, count), m_removedSize(removedSize)
{
}

std::optional<MovieChange> DeleteMarkedFrames::Decode(std::span<const std::uint8_t> params)
{
    if (params.size() != kParamsSize) return std::nullopt;
    // The deletion's own rules decide what its numbers may be.
    if (!DeleteFrames::Decode(params.first(DeleteFrames::kParamsSize))) return std::nullopt;
    ByteReader in(params);
    const std::int32_t first = in.I32();
    const std::int32_t count = in.I32();
    const std::uint32_t removedSize = in.U32();
    if (removedSize == 0) return std::nullopt;
    // The constructor that takes a size is private, which std::make_shared could not reach, hence
    // the plain `new`.
    return MovieChange(
        std::shared_ptr<const DeleteMarkedFrames>(new DeleteMarkedFrames(first, count, removedSize)));
}

std::vector<std::uint8_t> DeleteMarkedFrames::Params() const
{
    std::vector<std::uint8_t> params = m_delete.Params();
    ByteWriter out(params);
    out.U32(m_removedSize);
    return params;
}

MarkerSet DeleteMarkedFrames::MarkersBefore(std::span<const std::uint8_t> added, MarkerSet after) const
{
    // Order matters: the surviving markers go back to their places before the deletion first, and
    // only then do the removed ones, already numbered that way, join them.
    MarkerSet before = ChangeKind::MarkersBefore(added, std::move(after));
    before.Merge(MarkerLines::Parse({reinterpret_cast<const char*>(added.data()), added.size()}).markers);
    return before;
}

}  // namespace plix
