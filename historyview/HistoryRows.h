#pragma once

#include "changes/HistoryStep.h"
#include "history/HistoryIndex.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plix {

class MovieSession;

// What row 0 says: the movie before the oldest step still kept.
inline constexpr char kOpenedRowWords[] = "Opened as it was";
// The frames of a change that covers none (a format switch).
inline constexpr char kNoFramesText[] = "\u2014";

// One row of a movie's history as the History box and the batch tool's
// `history` list it: row 0 the movie before every step kept, then one row a
// step, numbered as the step is for good.
struct HistoryRow {
    std::uint64_t number = 0;
    std::uint64_t parent = 0;  // the step it came after; 0 for the oldest state
    std::size_t indent = 0;    // how many branches off the movie's it lies
    std::string words;         // the step's description, or kOpenedRowWords
    std::string frames;        // the frames the step covers (StepFramesText); empty for row 0
    std::optional<std::int64_t> madeMs;
    bool current = false;     // the movie is here
    bool undone = false;      // off the path from the oldest state to the current one
    bool unfinished = false;  // its step is being made or taken back, or was cut short
    // The names of the bookmarks of its state, in the order made.
    std::vector<std::string> bookmarks;
};

// Row 0, then the steps of `all` (placed by `links`) as a tree: the current
// branch `line` (positions in `all`) first, straight down at indent 0; then
// each other branch, the later forks first, indented one more than the
// branch it left, each going on along the way Redo would take.
std::vector<HistoryRow> HistoryRows(std::span<const HistoryStep> all, std::span<const StepLink> links,
                                    std::span<const std::size_t> line, std::uint64_t current,
                                    std::optional<std::uint64_t> unfinished);
// The same of the session's open movie, with its bookmarks.
std::vector<HistoryRow> HistoryRows(const MovieSession& session);

// The frames a change covers, as its metrics give them: "10 to 14", "10",
// or kNoFramesText ("—") for a format switch.
std::string StepFramesText(const ChangeMetrics& metrics);

}  // namespace plix
