#include "cli/StepCommand.h"

#include "cli/CliPrompter.h"
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/OpenedMovie.h"
#include "movie/MovieMessages.h"

namespace plix {
namespace {

int Step(const CommandContext& context, const QStringList& arguments, bool undo)
{
    CommandLine line(undo ? "undo" : "redo", "MOVIE",
                     undo ? "Takes back the movie's last change, whichever program made it."
                          : "Makes the change taken back last again.");
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    OpenedMovie movie(context, FromArgument(given->at(0)));
    movie.session.SetProgress(context.progress);
    if (!movie.Open()) return ExitStatus::kRefused;
    const HistoryStep* step = undo ? movie.session.UndoStep() : movie.session.RedoStep();
    if (!step) {
        movie.prompter.Error(undo ? "Nothing to undo" : "Nothing to redo");
        return ExitStatus::kRefused;
    }
    const std::string description = step->description;
    const int done = ExitStatusOf(undo ? movie.session.Undo() : movie.session.Redo());
    if (done == ExitStatus::kDone)
        context.out << MovieMessages::StepTitle(undo) << ' ' << description << '\n';
    return done;
}

}  // namespace

int RunUndo(const CommandContext& context, const QStringList& arguments)
{
    return Step(context, arguments, true);
}

int RunRedo(const CommandContext& context, const QStringList& arguments)
{
    return Step(context, arguments, false);
}

}  // namespace plix
