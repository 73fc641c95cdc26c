#pragma once

#include "changes/HistoryStep.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plix {

// What row 0 says: the movie before the oldest step still kept.
inline constexpr char kOpenedRowWords[] = "Opened as it was";
// The frames of a change that covers none (a format switch).
inline constexpr char kNoFramesText[] = "\u2014";

// One row of a movie's history as the History box and the batch tool's
// `history` list it. Row 0 is the movie before every step kept; row n the
// movie after step n. The movie is at row AppliedSteps().
struct HistoryRow {
    std::size_t number = 0;
    std::string words;   // the step's description, or kOpenedRowWords
    std::string frames;  // the frames the step covers (StepFramesText); empty for row 0
    std::optional<std::int64_t> madeMs;
    bool current = false;     // the movie is here
    bool undone = false;      // past the current row: a redo makes it again
    bool unfinished = false;  // its step is being made or taken back, or was cut short
};

// Row 0, then one row per step, oldest first.
std::vector<HistoryRow> HistoryRows(std::span<const HistoryStep> steps, std::size_t applied,
                                    std::optional<std::size_t> unfinished);

// The frames a change covers, as its metrics give them: "10 to 14", "10",
// or kNoFramesText ("—") for a format switch.
std::string StepFramesText(const ChangeMetrics& metrics);

}  // namespace plix
