#pragma once

#include "cli/CommandContext.h"
#include "session/MovieSession.h"

#include <QString>
#include <functional>
#include <optional>
#include <ostream>

namespace plix {

class CommandLine;

// --force: a change the undo history cannot keep is made without undo rather than refused.
void AddForceFlag(CommandLine& line);

// --bytes LIST: a frame-moving command moves the input of those bytes alone
// (MovieSession's ...ForBytes), and none when it is left out: whole frames.
void AddBytesOption(CommandLine& line);
// Its value: false after a usage error (reported, its status in `status`).
bool ReadBytesOption(const CommandLine& line, std::optional<ByteSelection>& bytes, std::ostream& err,
                     int& status);

// The run of a command that makes one change the session checks itself:
// opens `movieArgument` as the window opens it, shows progress where the run
// has a terminal, answers the undo questions as --force says, makes `change`
// and returns the exit status.
int RunMovieChange(const CommandContext& context, const CommandLine& line, const QString& movieArgument,
                   const std::function<MovieSession::Outcome(MovieSession&)>& change);

}  // namespace plix
