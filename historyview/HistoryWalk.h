#pragma once

#include "session/MovieSession.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace plix {

// How the walk takes one step back or forward: the session's Undo and Redo,
// or a window's, which put the selection back too (SelectionMemory).
struct StepCalls {
    std::function<MovieSession::Outcome()> undo;
    std::function<MovieSession::Outcome()> redo;
};

// Takes the open movie to step `number` of its history, on any branch (0:
// the oldest state kept): undos down to the step both branches share, then
// redos along the other, one after another, each made and settled exactly
// as the Edit menu's are. Stops at the first that does not go through
// (refused, failed or cancelled) and returns its outcome; the movie stays
// at the step reached. A walk of several steps shows one progress over
// them all (WalkDescription; one step's says "Undo" or "Redo" and its
// words), and Cancel stops it within the step under way. A number the
// history does not hold is Refused.
MovieSession::Outcome GoToStep(MovieSession& session, std::uint64_t number, const StepCalls& calls);

// What the walk's progress says: "Undo 3 steps", "Redo 1 step", "Undo 2
// steps, redo 3 steps".
std::string WalkDescription(std::size_t undos, std::size_t redos);

}  // namespace plix
