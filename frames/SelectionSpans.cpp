/*
 * Works out two frame spans for selecting and marking: the section between markers around a frame,
 * and the rows a finished change wrote.
 */
#include "frames/SelectionSpans.h"

namespace plix {

FrameSpan BetweenMarkers(const MarkerSet& markers, std::int32_t frame, std::int32_t frameCount)
{
    const std::optional<std::int32_t> from =
        markers.Find(frame) ? std::optional<std::int32_t>(frame) : markers.Previous(frame);
    const std::optional<std::int32_t> next = markers.Next(frame);
    // With markers at 10 and 20, frame 10 gives 10..19. A marker past frameCount is ignored.
    return {from.value_or(1), next && *next <= frameCount ? *next - 1 : frameCount};
}

std::optional<FrameSpan> RowsWritten(const ChangeNotice& notice)
{
    const ChangeMetrics& moved = notice.metrics;
    if (!notice.finished || moved.flagChanged) return std::nullopt;
    const FrameSpan rows = moved.Shifts()
                               ? FrameSpan{moved.firstFrame, moved.firstFrame + moved.framesInserted - 1}
                               : FrameSpan{moved.firstFrame, moved.lastFrame};
    // A shift that only removes, at frame 5, gives 5..4 and so none.
    if (rows.first > rows.last) return std::nullopt;
    return rows;
}

}  // namespace plix
