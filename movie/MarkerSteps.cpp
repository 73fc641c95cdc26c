/*
 * Carries a marker set across one step of the history, forwards with After and backwards with
 * Before. Both take the set by value and return the altered copy. A marker change sets or removes
 * one note; any other kind shifts the set by its metrics, reversed on the way back.
 */
#include "movie/MarkerSteps.h"

#include "movie/DeleteMarkedFrames.h"
#include "movie/MarkerChange.h"
#include "movie/MarkerLines.h"

namespace plix::MarkerSteps {
namespace {

void SetOrRemove(MarkerSet& markers, std::int32_t frame, std::optional<std::string> note)
{
    if (note)
        markers.Set(frame, std::move(*note));
    else
        markers.Remove(frame);
}

std::string_view TextOf(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

bool NeedsAdded(const ChangeKind& kind)
{
    return kind.Id() == MarkerChange::kId || kind.Id() == DeleteMarkedFrames::kId;
}

MarkerSet After(const ChangeKind& kind, std::span<const std::uint8_t> added, MarkerSet before)
{
    if (const auto* marker = dynamic_cast<const MarkerChange*>(&kind))
        SetOrRemove(before, marker->Frame(), marker->NoteAfter(added));
    else
        (void)before.Shift(kind.Metrics());
    return before;
}

MarkerSet Before(const ChangeKind& kind, std::span<const std::uint8_t> added, MarkerSet after)
{
    if (const auto* marker = dynamic_cast<const MarkerChange*>(&kind)) {
        SetOrRemove(after, marker->Frame(), marker->NoteBefore(added));
        return after;
    }
    (void)after.Shift(kind.Metrics().Reversed());
    // The shift must come first: the stored markers carry frame numbers from before the deletion,
    // and merging them earlier would move them too.
    if (kind.Id() == DeleteMarkedFrames::kId) after.Merge(MarkerLines::Parse(TextOf(added)).markers);
    return after;
}

}  // namespace plix::MarkerSteps
