#include "historyview/HistoryWalk.h"

#include "historyview/WalkProgress.h"
#include "session/MovieMessages.h"

#include <optional>

namespace plix {

std::string WalkDescription(bool undo, std::size_t steps)
{
    return std::string(undo ? "Undo " : "Redo ") + std::to_string(steps) + (steps == 1 ? " step" : " steps");
}

MovieSession::Outcome GoToRow(MovieSession& session, std::size_t row, const StepCalls& calls)
{
    const std::size_t from = session.AppliedSteps();
    if (row > session.HistorySteps().size()) return MovieSession::Outcome::Refused;
    if (row == from) return MovieSession::Outcome::Done;
    const bool undo = row < from;
    const std::size_t count = undo ? from - row : row - from;

    ChangeProgress* shown = session.Progress();
    std::optional<WalkProgress> walk;
    // One step too, so that its words say it is taken back or made again.
    if (shown) {
        std::uint64_t total = 0;
        for (std::size_t i = 0; i < count; ++i)
            total += session.ReplayFrames(undo ? from - 1 - i : from + i, undo);
        const std::string what = count == 1 ? MovieMessages::StepTitle(undo) + " " +
                                                  session.HistorySteps()[undo ? from - 1 : from].description
                                            : WalkDescription(undo, count);
        walk.emplace(*shown, what, total);
        session.SetProgress(&*walk);
    }
    MovieSession::Outcome outcome = MovieSession::Outcome::Done;
    // Cancel comes through a step's own report, which stops that step.
    for (std::size_t i = 0; i < count && outcome == MovieSession::Outcome::Done; ++i)
        outcome = undo ? calls.undo() : calls.redo();
    session.SetProgress(shown);
    return outcome;
}

}  // namespace plix
