/*
 * Opens a movie, makes one change through the given function and turns its outcome into an exit
 * status.
 */
#include "cli/MovieChangeRun.h"

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/OpenedMovie.h"

namespace plix {

void AddForceFlag(CommandLine& line)
{
    line.Flag("force", "Makes a change the undo history cannot keep, without undo.");
}

int RunMovieChange(const CommandContext& context, const CommandLine& line, const QString& movieArgument,
                   const std::function<MovieSession::Outcome(MovieSession&)>& change)
{
    OpenedMovie movie(context, FromArgument(movieArgument));
    movie.session.SetProgress(context.progress);
    // Set before Open, so the answer is in place for any question from then on.
    if (line.IsSet("force")) movie.prompter.GoOnWithoutUndo();
    if (!movie.Open()) return ExitStatus::kRefused;
    return ExitStatusOf(change(movie.session));
}

}  // namespace plix
