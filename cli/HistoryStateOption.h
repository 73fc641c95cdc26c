#pragma once

#include "cli/CommandLine.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace plix {

class OpenedMovie;

// --step STEP or --bookmark NAME: a state of the movie's own history, by
// its step number on any branch (0: the oldest state kept) or by the
// bookmark that names it, which export writes and diff compares with.
void AddStateOptions(CommandLine& line, const char* purpose);

// Whether the command line names a state at all.
bool NamesState(const CommandLine& line);

// The state as the command line names it, before the movie is open.
struct StateChoice {
    std::optional<std::uint64_t> step;
    std::string bookmark;
};

// The state the command line names; nullopt after reporting a usage error
// (its status in `status`): a step that is no number, or both options.
std::optional<StateChoice> ChosenState(const CommandLine& line, std::ostream& err, int& status);

// The step of the open `movie`'s history the choice names; nullopt after
// reporting a bookmark it has not, a step it does not hold, or a change
// under way that leaves no state to read.
std::optional<std::uint64_t> ChosenStep(OpenedMovie& movie, const StateChoice& choice);

}  // namespace plix
