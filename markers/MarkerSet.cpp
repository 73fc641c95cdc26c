/*
 * Keeps the notes in a map ordered by frame, which the searches, the shift and the text form all
 * build on. Find, Next and Previous are plain map lookups; Shift rebuilds the map in one pass and
 * hands back what fell out, and Merge can put such a set in again. Frame numbers are not checked
 * here: MarkerLines::Parse refuses those below 1 before they get this far.
 */
#include "markers/MarkerSet.h"

#include "record/MovieFile.h"

#include <algorithm>

namespace plix {

const std::string* MarkerSet::Find(std::int32_t frame) const
{
    // The pointer handed out points into the map, so it is good only until that marker is removed
    // or the map replaced, as Shift does.
    const auto found = m_notes.find(frame);
    return found == m_notes.end() ? nullptr : &found->second;
}

void MarkerSet::Set(std::int32_t frame, std::string note)
{
    m_notes.insert_or_assign(frame, std::move(note));
}

void MarkerSet::Remove(std::int32_t frame)
{
    m_notes.erase(frame);
}

std::optional<std::int32_t> MarkerSet::Next(std::int32_t frame) const
{
    const auto after = m_notes.upper_bound(frame);
    if (after == m_notes.end()) return std::nullopt;
    return after->first;
}

std::optional<std::int32_t> MarkerSet::Previous(std::int32_t frame) const
{
    // The first marker at or after `frame`; the one before it is strictly earlier, and there is
    // none when this is already the first.
    const auto at = m_notes.lower_bound(frame);
    if (at == m_notes.begin()) return std::nullopt;
    return std::prev(at)->first;
}

MarkerSet MarkerSet::Shift(const ChangeMetrics& metrics)
{
    MarkerSet removed;
    if (!metrics.Shifts()) return removed;
    // 64 bits, because a frame near the int32 limit plus the inserted frames would overflow.
    // Deleting 2 frames at 10 gives end 12 and by -2: markers 10 and 11 go, 20 becomes 18.
    const std::int64_t end = std::int64_t{metrics.firstFrame} + metrics.framesRemoved;
    const std::int64_t by = std::int64_t{metrics.framesInserted} - metrics.framesRemoved;
    Notes kept;
    // A marker past the movie's end may be pushed past the last frame
    // number, which no markers file could hold: it goes as if deleted.
    for (auto& [frame, note] : m_notes) {
        // Moved markers land at or after firstFrame + framesInserted and keep their order, so they
        // cannot meet an unmoved one and adding at the end is right.
        if (frame < metrics.firstFrame)
            kept.emplace_hint(kept.end(), frame, std::move(note));
        else if (frame < end || frame + by > MovieFile::kMaxFrameCount)
            removed.m_notes.emplace_hint(removed.m_notes.end(), frame, std::move(note));
        else
            kept.emplace_hint(kept.end(), static_cast<std::int32_t>(frame + by), std::move(note));
    }
    m_notes = std::move(kept);
    return removed;
}

bool MarkerSet::ShiftTouches(const ChangeMetrics& metrics) const
{
    // Markers before firstFrame stay put, so one marker at or after it is enough.
    return metrics.Shifts() && m_notes.lower_bound(metrics.firstFrame) != m_notes.end();
}

void MarkerSet::Merge(const MarkerSet& other)
{
    for (const auto& [frame, note] : other.m_notes) m_notes.insert_or_assign(frame, note);
}

std::string MarkerSet::OneLine(std::string note)
{
    std::replace_if(
        note.begin(), note.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return note;
}

}  // namespace plix
