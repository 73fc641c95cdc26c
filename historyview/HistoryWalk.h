#pragma once

#include "session/MovieSession.h"

#include <cstddef>
#include <functional>
#include <string>

namespace plix {

// How the walk takes one step back or forward: the session's Undo and Redo,
// or a window's, which put the selection back too (SelectionMemory).
struct StepCalls {
    std::function<MovieSession::Outcome()> undo;
    std::function<MovieSession::Outcome()> redo;
};

// Takes the open movie to row `row` of its history (HistoryRows): as many
// undos or redos as lie between, one after another, each made and settled
// exactly as the Edit menu's are. Stops at the first that does not go
// through (refused, failed or cancelled) and returns its outcome; the movie
// stays at the row reached. A walk of several steps shows one progress over
// them all (WalkDescription; one step's says "Undo" or "Redo" and its
// words), and Cancel stops it within the step under way.
// A row past the last is Refused.
MovieSession::Outcome GoToRow(MovieSession& session, std::size_t row, const StepCalls& calls);

// What the walk's progress says: "Undo 3 steps", "Redo 1 step".
std::string WalkDescription(bool undo, std::size_t steps);

}  // namespace plix
