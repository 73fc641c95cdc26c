/*
 * Fits selected ranges to the frames a movie has, and picks the selection that follows a shift.
 */
#include "frames/ShiftSelection.h"

#include "session/MovieSession.h"

#include <algorithm>

namespace plix {

std::optional<FrameSpan> SelectedFrames(const std::optional<FrameSpan>& range, std::int32_t frameCount)
{
    if (!range) return std::nullopt;
    // In a movie of 10 frames, 8..15 becomes 8..10, while 12..15 becomes 12..10 and so none.
    const FrameSpan held{std::max(range->first, 1), std::min(range->last, frameCount)};
    if (held.first > held.last) return std::nullopt;
    return held;
}

std::optional<FrameSpan> SelectedFrames(const MovieSession& session, const FrameSelection& selection)
{
    if (!session.IsOpen()) return std::nullopt;
    return SelectedFrames(selection.Frames(), session.FrameCount());
}

std::optional<FrameSpan> FramesPastTheEnd(const std::optional<FrameSpan>& range, std::int32_t frameCount)
{
    // SelectedFrames gives none for an empty range, so range->last is read only when there is one.
    if (!SelectedFrames(range, frameCount) || range->last <= frameCount) return std::nullopt;
    return FrameSpan{frameCount + 1, range->last};
}

std::optional<FrameSpan> SelectionAfterShift(const ChangeMetrics& made, std::int32_t frameCount)
{
    if (made.framesInserted > 0)
        return FrameSpan{made.firstFrame,
                         static_cast<std::int32_t>(std::int64_t{made.firstFrame} + made.framesInserted - 1)};
    // Checked first because clamp needs its upper bound to be at least 1.
    if (frameCount < 1) return std::nullopt;
    // Removing 8..10 of 10 frames leaves 7, so frame 7 is selected.
    const std::int32_t next = std::clamp(made.firstFrame, 1, frameCount);
    return FrameSpan{next, next};
}

}  // namespace plix
