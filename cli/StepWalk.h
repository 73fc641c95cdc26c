#pragma once

#include "cli/CommandContext.h"
#include "session/MovieSession.h"

#include <cstdint>

namespace plix {

class OpenedMovie;

// Walks the opened movie to step `number` of its history (GoToStep),
// printing each undo and redo as it is done ("Undo Insert into frames 2 to
// 3"), so that a walk cut short says how far it came.
MovieSession::Outcome TakeSteps(const CommandContext& context, OpenedMovie& movie, std::uint64_t number);

}  // namespace plix
