/*
 * Moves the open movie between two states of its history tree through single undo and redo calls
 * that the caller supplies. GoToStep works out the whole way first, wraps the session's progress,
 * if it has one, in another that spans the walk, then undoes to the fork and redoes toward the
 * target. The session's heading and progress are changed only for the walk and set back before it
 * returns.
 */
#include "historyview/HistoryWalk.h"

#include "history/StepTree.h"
#include "historyview/WalkProgress.h"
#include "session/MovieMessages.h"

#include <optional>
#include <vector>

namespace plix {
namespace {

std::string StepsText(std::size_t steps)
{
    return std::to_string(steps) + (steps == 1 ? " step" : " steps");
}

}  // namespace

std::string WalkDescription(std::size_t undos, std::size_t redos)
{
    if (redos == 0) return "Undo " + StepsText(undos);
    if (undos == 0) return "Redo " + StepsText(redos);
    return "Undo " + StepsText(undos) + ", redo " + StepsText(redos);
}

MovieSession::Outcome GoToStep(MovieSession& session, std::uint64_t number, const StepCalls& calls)
{
    const StepTree tree(session.HistoryLinks());
    // 0 names the oldest state rather than a step, so it is not looked up.
    if (number != 0 && !tree.PositionOf(number)) return MovieSession::Outcome::Refused;
    const StepTree::Walk way = tree.WalkBetween(session.CurrentStep(), number);
    const std::size_t undos = way.undone.size();
    const std::size_t redos = way.redone.size();
    if (undos + redos == 0) return MovieSession::Outcome::Done;

    ChangeProgress* shown = session.Progress();
    std::optional<WalkProgress> walk;
    // One step too, so that its words say it is taken back or made again.
    if (shown) {
        const std::vector<HistoryStep>& steps = session.AllHistorySteps();
        // The frames of both directions are summed before the first step moves, since the progress
        // is given its total when it begins.
        std::uint64_t total = 0;
        for (const std::size_t at : way.undone) total += session.ReplayFrames(steps[at], true);
        for (const std::size_t at : way.redone) total += session.ReplayFrames(steps[at], false);
        const bool oneUndo = undos == 1 && redos == 0;
        const std::string what =
            undos + redos > 1 ? WalkDescription(undos, redos)
                              : MovieMessages::StepTitle(oneUndo) + " " +
                                    steps[oneUndo ? way.undone.front() : way.redone.front()].description;
        walk.emplace(*shown, what, total);
        session.SetProgress(&*walk);
    }
    MovieSession::Outcome outcome = MovieSession::Outcome::Done;
    // Cancel comes through a step's own report, which stops that step.
    for (std::size_t i = 0; i < undos && outcome == MovieSession::Outcome::Done; ++i) outcome = calls.undo();
    // Set after the undos and before the first redo, so that at a fork Redo takes the branch
    // leading to `number`.
    session.HeadFor(number);
    for (std::size_t i = 0; i < redos && outcome == MovieSession::Outcome::Done; ++i) outcome = calls.redo();
    // From wherever the walk stopped, Redo goes along the branch last taken again.
    session.HeadFor(0);
    // The session must let go of `walk` here, because it is a local and is destroyed on return.
    session.SetProgress(shown);
    return outcome;
}

}  // namespace plix
