#pragma once

#include "cli/CommandContext.h"
#include "session/MovieSession.h"

#include <QString>
#include <functional>

namespace plix {

class CommandLine;

// --force: a change the undo history cannot keep is made without undo rather than refused.
void AddForceFlag(CommandLine& line);

// The run of a command that makes one change the session checks itself:
// opens `movieArgument` as the window opens it, shows progress where the run
// has a terminal, answers the undo questions as --force says, makes `change`
// and returns the exit status.
int RunMovieChange(const CommandContext& context, const CommandLine& line, const QString& movieArgument,
                   const std::function<MovieSession::Outcome(MovieSession&)>& change);

}  // namespace plix
