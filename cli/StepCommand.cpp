#include "cli/StepCommand.h"

#include "cli/CliPrompter.h"
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/OpenedMovie.h"
#include "historyview/HistoryWalk.h"
#include "session/MovieMessages.h"

#include <string>

namespace plix {
namespace {

// Why a --to row is on the wrong side of the movie's row for the command.
std::string WrongRowText(bool undo, std::size_t row, std::size_t at, std::size_t last)
{
    const std::string rows =
        undo ? (at == 1 ? "row 0" : "rows 0 to " + std::to_string(at - 1))
             : (at + 1 == last ? "row " + std::to_string(last)
                               : "rows " + std::to_string(at + 1) + " to " + std::to_string(last));
    return "--to " + std::to_string(row) + ": the movie is at row " + std::to_string(at) +
           " of its history; " + (undo ? "undo" : "redo") + " goes to " + rows;
}

int Step(const CommandContext& context, const QStringList& arguments, bool undo)
{
    CommandLine line(undo ? "undo" : "redo", "MOVIE [--to N]",
                     undo
                         ? "Takes back the movie's last change, whichever program made it; with --to, every\n"
                           "step after row N of the history (see history)."
                         : "Makes the change taken back last again; with --to, every step up to row N\n"
                           "of the history (see history).");
    line.Value("to", "N",
               undo ? "Undo until the movie is at row N of its history."
                    : "Redo until the movie is at row N of its history.");
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    std::optional<std::int32_t> to;
    if (line.IsSet("to")) {
        to = line.Whole("to", WholeKind::Row, context.err, status);
        if (!to) return status;
    }
    OpenedMovie movie(context, FromArgument(given->at(0)));
    movie.session.SetProgress(context.progress);
    if (!movie.Open()) return ExitStatus::kRefused;
    MovieSession& session = movie.session;
    const auto next = [&](bool back) {
        const HistoryStep* step = back ? session.UndoStep() : session.RedoStep();
        if (!step) movie.prompter.Error(back ? "Nothing to undo" : "Nothing to redo");
        return step;
    };
    if (!next(undo)) return ExitStatus::kRefused;
    const std::size_t at = session.AppliedSteps();
    const std::size_t last = session.HistorySteps().size();
    const std::size_t row = to ? static_cast<std::size_t>(*to) : undo ? at - 1 : at + 1;
    if (undo ? row >= at : row <= at || row > last) {
        movie.prompter.Error(WrongRowText(undo, row, at, last));
        return ExitStatus::kRefused;
    }
    // Each step taken is printed as it is done, so that a walk cut short
    // says how far it came.
    const auto take = [&](bool back) {
        // A history that could not be read again after a step has no next one.
        const HistoryStep* step = next(back);
        if (!step) return MovieSession::Outcome::Refused;
        const std::string description = step->description;
        const MovieSession::Outcome outcome = back ? session.Undo() : session.Redo();
        if (outcome == MovieSession::Outcome::Done)
            context.out << MovieMessages::StepTitle(back) << ' ' << description << '\n';
        return outcome;
    };
    return ExitStatusOf(
        GoToRow(session, row, StepCalls{[&] { return take(true); }, [&] { return take(false); }}));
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
