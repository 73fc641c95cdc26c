#pragma once

#include "cli/CommandLine.h"

#include <cstdint>
#include <optional>
#include <ostream>

namespace plix {

class OpenedMovie;

// --step STEP: a state of the movie's own history, by its step number on
// any branch (0: the oldest state kept), which export writes and diff
// compares with.
void AddStateOption(CommandLine& line, const char* purpose);

// Whether the command line names a state at all.
bool NamesState(const CommandLine& line);

// The step the command line names; nullopt after reporting a usage error
// (its status in `status`).
std::optional<std::uint64_t> StateStep(const CommandLine& line, std::ostream& err, int& status);

// Whether the open `movie`'s history holds step `step` to read; reports it
// when not, or when a change under way leaves no state to read.
bool HoldsState(OpenedMovie& movie, std::uint64_t step);

}  // namespace plix
