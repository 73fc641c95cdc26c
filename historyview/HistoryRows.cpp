/*
 * Turns a movie's steps into the rows of its history, with a row for the movie before them in
 * front, and words the frames that each step covers.
 */
#include "historyview/HistoryRows.h"

#include <algorithm>

namespace plix {

std::vector<HistoryRow> HistoryRows(std::span<const HistoryStep> steps, std::size_t applied,
                                    std::optional<std::size_t> unfinished)
{
    std::vector<HistoryRow> rows;
    rows.push_back({0, kOpenedRowWords, "", std::nullopt, applied == 0, false, false});
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const HistoryStep& step = steps[i];
        // Step i is row i + 1. With two of three steps applied, row 2 is current and only row 3 is
        // undone.
        rows.push_back({i + 1, step.description, StepFramesText(step.change->Metrics()), step.madeMs,
                        i + 1 == applied, i >= applied, unfinished == i});
    }
    return rows;
}

std::string StepFramesText(const ChangeMetrics& metrics)
{
    if (metrics.flagChanged) return kNoFramesText;
    // A shift covers the frames it removes or inserts at its first frame.
    const std::int64_t last =
        metrics.lastFrame >= metrics.firstFrame
            ? metrics.lastFrame
            : std::int64_t{metrics.firstFrame} + std::max(metrics.framesRemoved, metrics.framesInserted) - 1;
    if (last <= metrics.firstFrame) return std::to_string(metrics.firstFrame);
    return std::to_string(metrics.firstFrame) + " to " + std::to_string(last);
}

}  // namespace plix
