/*
 * Keeps the hunks of a comparison and answers what the grid asks of them: row marks, missing
 * frames and the places to jump to. Clear starts a comparison, Add takes its hunks and Done stores
 * the outcome. Hunks must be added in ascending order of aFirst, because the lookups are binary
 * searches and neighbours less than kPlaceGap apart form one place.
 */
#include "frames/CompareHunks.h"

#include <algorithm>

namespace plix {

void CompareHunks::Clear(std::int32_t frameCount)
{
    m_hunks = {};
    m_frames = frameCount;
    m_places = 0;
    m_outcome = {};
}

void CompareHunks::Add(const AlignHunk& hunk)
{
    if (m_hunks.empty() || !OnePlace(m_hunks.back(), hunk)) ++m_places;
    m_hunks.push_back(hunk);
}

void CompareHunks::Done(const AlignOutcome& outcome)
{
    m_outcome = outcome;
    m_hunks.shrink_to_fit();
}

bool CompareHunks::OnePlace(const AlignHunk& before, const AlignHunk& after)
{
    // Counts the open movie's frames between the hunks: one of 5 frames from 10 and the next at 18
    // leave 15 to 17, a gap of 3. Widened so that the sum cannot overflow.
    return after.aFirst - (std::int64_t{before.aFirst} + before.aCount) < kPlaceGap;
}

std::int32_t CompareHunks::ShownFirst(const AlignHunk& hunk) const
{
    // A hunk without frames here may stand just past the end: at 101 in a 100-frame movie it shows
    // on row 100, and in an empty movie on row 1.
    return hunk.aCount > 0 ? hunk.aFirst : std::min(hunk.aFirst, std::max(m_frames, 1));
}

std::int32_t CompareHunks::ShownLast(const AlignHunk& hunk) const
{
    return hunk.aCount > 0 ? static_cast<std::int32_t>(hunk.ALast()) : ShownFirst(hunk);
}

RowMark CompareHunks::MarkOf(std::int64_t frame) const
{
    if (frame < 1 || frame > m_frames) return RowMark::Same;
    const auto after = std::partition_point(m_hunks.begin(), m_hunks.end(),
                                            [frame](const AlignHunk& hunk) { return hunk.aFirst <= frame; });
    if (after == m_hunks.begin()) return RowMark::Same;
    // The last hunk beginning at or before the frame, the only one that can cover it.
    const AlignHunk& hunk = *(after - 1);
    // The frames paired with the other movie's are changed, the surplus inserted: with aFirst 10,
    // aCount 5 and bCount 3, frames 10 to 12 are Changed, 13 and 14 Inserted.
    if (hunk.aCount > 0 && frame <= hunk.ALast())
        return frame < hunk.aFirst + std::int64_t{std::min(hunk.aCount, hunk.bCount)} ? RowMark::Changed
                                                                                      : RowMark::Inserted;
    return after != m_hunks.end() && OnePlace(hunk, *after) ? RowMark::WithinPlace : RowMark::Same;
}

std::uint64_t CompareHunks::MissingBefore(std::int64_t frame) const
{
    std::uint64_t missing = 0;
    // A changed hunk's frames past the open movie's end there, then hunks only the other movie has frames in.
    auto at = std::partition_point(m_hunks.begin(), m_hunks.end(),
                                   [frame](const AlignHunk& hunk) { return hunk.aFirst < frame; });
    if (at != m_hunks.begin()) {
        const AlignHunk& before = *(at - 1);
        // A hunk at 10 with aCount 3 and bCount 5 has 2 frames missing before frame 13.
        if (before.aCount > 0 && before.ALast() + 1 == frame && before.bCount > before.aCount)
            missing += before.bCount - before.aCount;
    }
    for (; at != m_hunks.end() && at->aFirst == frame; ++at)
        if (at->aCount == 0) missing += at->bCount;
    return missing;
}

bool CompareHunks::AnyIn(std::int32_t first, std::int32_t last) const
{
    const auto at = std::partition_point(m_hunks.begin(), m_hunks.end(),
                                         [&](const AlignHunk& hunk) { return ShownLast(hunk) < first; });
    // The first hunk not wholly before the range decides; later ones begin no earlier.
    return at != m_hunks.end() && ShownFirst(*at) <= last;
}

// `first` must point at a hunk, not the end, and at the start of its place, as the walk only goes
// forward.
ComparePlace CompareHunks::PlaceFrom(Index first) const
{
    ComparePlace place;
    place.first = ShownFirst(*first);
    for (Index hunk = first;; ++hunk) {
        place.last = std::max(place.last, ShownLast(*hunk));
        if (hunk->aCount > 0) place.rows = true;
        if (hunk->aCount == 0) {
            place.missing += hunk->bCount;
            place.atEnd = hunk->aFirst > m_frames;
        }
        if (hunk + 1 == m_hunks.end() || !OnePlace(*hunk, *(hunk + 1))) break;
    }
    return place;
}

std::optional<ComparePlace> CompareHunks::PlaceAfter(std::int32_t frame) const
{
    auto at = std::partition_point(m_hunks.begin(), m_hunks.end(),
                                   [&](const AlignHunk& hunk) { return ShownFirst(hunk) <= frame; });
    // A hunk of a place begun at or before `frame` is not the start of one.
    while (at != m_hunks.begin() && at != m_hunks.end() && OnePlace(*(at - 1), *at)) ++at;
    // The rest of the current place may run to the last hunk, leaving no later place.
    if (at == m_hunks.end()) return std::nullopt;
    return PlaceFrom(at);
}

std::optional<ComparePlace> CompareHunks::PlaceBefore(std::int64_t frame) const
{
    auto at = std::partition_point(m_hunks.begin(), m_hunks.end(),
                                   [&](const AlignHunk& hunk) { return ShownFirst(hunk) < frame; });
    if (at == m_hunks.begin()) return std::nullopt;
    // Goes back to the start of the place: if hunks at 10 and 12 form one, asking before 13 gives
    // the place from 10.
    --at;
    while (at != m_hunks.begin() && OnePlace(*(at - 1), *at)) --at;
    return PlaceFrom(at);
}

std::vector<AlignHunk> CompareHunks::Touched(std::int32_t first, std::int32_t last) const
{
    auto at = std::partition_point(m_hunks.begin(), m_hunks.end(),
                                   [&](const AlignHunk& hunk) { return ShownLast(hunk) < first; });
    std::vector<AlignHunk> touched;
    for (; at != m_hunks.end() && ShownFirst(*at) <= last; ++at) touched.push_back(*at);
    return touched;
}

// Applies the rule of Add to a list, which must be in the same order.
std::size_t CompareHunks::PlacesAmong(const std::vector<AlignHunk>& hunks)
{
    std::size_t places = 0;
    for (std::size_t h = 0; h < hunks.size(); ++h)
        if (h == 0 || !OnePlace(hunks[h - 1], hunks[h])) ++places;
    return places;
}

}  // namespace plix
