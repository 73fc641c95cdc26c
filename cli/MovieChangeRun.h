#pragma once

#include "cli/CommandContext.h"
#include "session/MovieSession.h"

#include <QString>
#include <functional>
#include <optional>
#include <ostream>

namespace plix {

class CommandLine;
class OpenedMovie;

// --force: a change the undo history cannot keep is made without undo rather than refused.
void AddForceFlag(CommandLine& line);

// --bytes LIST: a frame-moving command moves the input of those bytes alone
// (MovieSession's ...ForBytes), and none when it is left out: whole frames.
void AddBytesOption(CommandLine& line);
// Its value: false after a usage error (reported, its status in `status`).
bool ReadBytesOption(const CommandLine& line, std::optional<ByteSelection>& bytes, std::ostream& err,
                     int& status);

// Opens `movie` for a change: progress shown where the run has a terminal,
// the undo questions answered as --force says. False after the refusal was
// reported.
bool OpenForChange(OpenedMovie& movie, const CommandContext& context, const CommandLine& line);

// The run of a command that makes one change the session checks itself:
// opens `movieArgument` as the window opens it (OpenForChange), makes
// `change` and returns the exit status.
int RunMovieChange(const CommandContext& context, const CommandLine& line, const QString& movieArgument,
                   const std::function<MovieSession::Outcome(MovieSession&)>& change);

}  // namespace plix
