/*
 * Walks a movie through its history by handing GoToStep one callback for undo and one for redo,
 * both made from the same lambda, which prints a step's title only once that step is done.
 */
#include "cli/StepWalk.h"

#include "cli/OpenedMovie.h"
#include "historyview/HistoryWalk.h"
#include "session/MovieMessages.h"

#include <string>

namespace plix {

MovieSession::Outcome TakeSteps(const CommandContext& context, OpenedMovie& movie, std::uint64_t number)
{
    MovieSession& session = movie.session;
    const auto take = [&](bool back) {
        // A history that could not be read again after a step has no next one.
        const HistoryStep* step = back ? session.UndoStep() : session.RedoStep();
        if (!step) {
            movie.prompter.Error(back ? "Nothing to undo" : "Nothing to redo");
            return MovieSession::Outcome::Refused;
        }
        // Copied before the step is taken, since the pointer was obtained from the session that
        // Undo or Redo is about to change.
        const std::string description = step->description;
        const MovieSession::Outcome outcome = back ? session.Undo() : session.Redo();
        if (outcome == MovieSession::Outcome::Done)
            context.out << MovieMessages::StepTitle(back) << ' ' << description << '\n';
        return outcome;
    };
    return GoToStep(session, number, StepCalls{[&] { return take(true); }, [&] { return take(false); }});
}

}  // namespace plix
