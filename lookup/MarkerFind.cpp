/*
 * Searches the marker map, which is ordered by frame, for notes that contain a text, ignoring the
 * case of ASCII letters. Next looks on one side of the starting frame and then on the rest of the
 * movie, while Each walks a range and hands every match to a callback. Both test notes through
 * NoteContains.
 */
#include "lookup/MarkerFind.h"

#include <algorithm>

namespace plix::MarkerFind {
namespace {

char Folded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The first match in frames low..high, from the low end (or the high one).
std::optional<std::int32_t> FirstIn(const MarkerSet& markers, std::string_view text, std::int64_t low,
                                    std::int64_t high, bool fromLow)
{
    // An empty range must end here, as `begin` could otherwise lie past `end` and the search would
    // run off.
    if (low > high) return std::nullopt;
    const auto& all = markers.All();
    const auto begin = all.lower_bound(static_cast<std::int32_t>(std::max<std::int64_t>(low, 1)));
    const auto end = all.upper_bound(static_cast<std::int32_t>(std::max<std::int64_t>(high, 0)));
    const auto matches = [&](const auto& marker) { return NoteContains(marker.second, text); };
    if (fromLow) {
        const auto found = std::find_if(begin, end, matches);
        if (found != end) return found->first;
    } else {
        // Reversed, so the match nearest the high end comes first.
        const auto found =
            std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(begin), matches);
        if (found != std::make_reverse_iterator(begin)) return found->first;
    }
    return std::nullopt;
}

}  // namespace

bool NoteContains(std::string_view note, std::string_view text)
{
    // An empty text is in every note, an empty one too, where the search's end is also its start.
    return text.empty() || std::search(note.begin(), note.end(), text.begin(), text.end(),
                                       [](char a, char b) { return Folded(a) == Folded(b); }) != note.end();
}

FindOutcome Next(const MarkerSet& markers, std::string_view text, std::int32_t frameCount, std::int32_t from,
                 FindDirection direction)
{
    const bool forward = direction == FindDirection::Forward;
    // In 64 bits, so that `at + 1` and `at - 1` cannot overflow.
    const std::int64_t at = from;
    std::optional<std::int32_t> frame =
        forward ? FirstIn(markers, text, at + 1, frameCount, true) : FirstIn(markers, text, 1, at - 1, false);
    FindOutcome outcome;
    if (!frame) {
        // This part includes `from` itself, reached last. With matches on 10 and 50, going forward
        // from 50 finds 10, wrapped.
        frame = forward ? FirstIn(markers, text, 1, std::min<std::int64_t>(at, frameCount), true)
                        : FirstIn(markers, text, std::max<std::int64_t>(at, 1), frameCount, false);
        outcome.wrapped = true;
    }
    // A fresh outcome, so that NotFound does not carry the `wrapped` set above.
    if (!frame) return {};
    outcome.kind = FindOutcome::Kind::Found;
    outcome.frame = *frame;
    return outcome;
}

std::int32_t Each(const MarkerSet& markers, std::string_view text, std::int32_t first, std::int32_t last,
                  const std::function<bool(std::int32_t)>& found)
{
    std::int32_t given = 0;
    const auto& all = markers.All();
    for (auto it = all.lower_bound(first); it != all.end() && it->first <= last; ++it) {
        if (!NoteContains(it->second, text)) continue;
        // Counted before the call, so the match that stops the walk is included.
        ++given;
        if (!found(it->first)) break;
    }
    return given;
}

}  // namespace plix::MarkerFind
