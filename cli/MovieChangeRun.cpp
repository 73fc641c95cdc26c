/*
 * The common path of commands that change a movie: it declares the options they have alike, opens
 * the movie, applies the caller's change and turns the outcome into an exit status.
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

void AddBytesOption(CommandLine& line)
{
    line.Value("bytes", "LIST",
               "Moves only the input of these bytes, e.g. 2 or 1,3; the other bytes and the markers stay "
               "(in the 2-player format byte 3 holds both players' X Y Z M).");
}

bool ReadBytesOption(const CommandLine& line, std::optional<ByteSelection>& bytes, std::ostream& err,
                     int& status)
{
    // Leaving the option out succeeds with `bytes` still empty, so a caller tells whole frames
    // from chosen bytes by whether it holds a value.
    if (!line.IsSet("bytes")) return true;
    bytes = line.Bytes("bytes", err, status);
    return bytes.has_value();
}

bool OpenForChange(OpenedMovie& movie, const CommandContext& context, const CommandLine& line)
{
    movie.session.SetProgress(context.progress);
    // Set before Open, so that the answer already stands when opening or the change itself raises
    // the question.
    if (line.IsSet("force")) movie.prompter.GoOnWithoutUndo();
    return movie.Open();
}

int RunMovieChange(const CommandContext& context, const CommandLine& line, const QString& movieArgument,
                   const std::function<MovieSession::Outcome(MovieSession&)>& change)
{
    OpenedMovie movie(context, FromArgument(movieArgument));
    if (!OpenForChange(movie, context, line)) return ExitStatus::kRefused;
    return ExitStatusOf(change(movie.session));
}

}  // namespace plix
