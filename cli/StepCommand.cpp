/*
 * Runs undo and redo through one function, Step, told apart by a flag. It opens the movie, lists
 * the step numbers of the current branch, turns the request into a position in that list, and
 * hands the step number there to TakeSteps, which does the walking and printing. A position on the
 * wrong side of the movie or off the branch is refused before a step is taken.
 */
#include "cli/StepCommand.h"

#include "cli/CliPrompter.h"
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/OpenedMovie.h"
#include "cli/StepWalk.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace plix {
namespace {

// Steps by number: "step 3", "steps 0 to 2", or where they do not follow
// each other on the branch, "steps 0, 1, 5".
std::string StepsText(std::span<const std::uint64_t> numbers)
{
    // The list must not be empty, as front() is read unchecked; Step sees to that by refusing
    // first when there is nothing to undo or redo.
    if (numbers.size() == 1) return "step " + std::to_string(numbers.front());
    bool following = true;
    for (std::size_t i = 1; i < numbers.size(); ++i)
        following = following && numbers[i] == numbers[i - 1] + 1;
    if (following)
        return "steps " + std::to_string(numbers.front()) + " to " + std::to_string(numbers.back());
    std::string text = "steps ";
    for (std::size_t i = 0; i < numbers.size(); ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(numbers[i]);
    return text;
}

// Why a --to step is not on the branch the command goes along; `numbers`
// are the branch's, 0 first, the movie at numbers[at].
std::string WrongStepText(bool undo, std::int32_t to, std::span<const std::uint64_t> numbers, std::size_t at)
{
    // Both halves leave out the step the movie is at: with numbers 0, 1, 5 and at = 1, undo
    // reaches 0 and redo reaches 5.
    const std::span<const std::uint64_t> reached = undo ? numbers.first(at) : numbers.subspan(at + 1);
    return "--to " + std::to_string(to) + ": the movie is at step " + std::to_string(numbers[at]) +
           " of its history; " + (undo ? "undo" : "redo") + " goes to " + StepsText(reached);
}

int Step(const CommandContext& context, const QStringList& arguments, bool undo)
{
    CommandLine line(undo ? "undo" : "redo", "MOVIE [--to N]",
                     undo
                         ? "Takes back the movie's last change, whichever program made it; with --to, every\n"
                           "step after step N of its branch of the history (see history)."
                         : "Makes the change taken back last again, along the branch last taken; with --to,\n"
                           "every step up to step N of that branch (see history).");
    line.Value("to", "N",
               undo ? "Undo until the movie is at step N of its history."
                    : "Redo until the movie is at step N of its history.");
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    std::optional<std::int32_t> to;
    if (line.IsSet("to")) {
        to = line.Whole("to", WholeKind::Step, context.err, status);
        if (!to) return status;
    }
    OpenedMovie movie(context, FromArgument(given->at(0)));
    movie.session.SetProgress(context.progress);
    if (!movie.Open()) return ExitStatus::kRefused;
    MovieSession& session = movie.session;
    if (!(undo ? session.UndoStep() : session.RedoStep())) {
        movie.prompter.Error(undo ? "Nothing to undo" : "Nothing to redo");
        return ExitStatus::kRefused;
    }
    // Step 0, the movie as it was opened, is put in front, so that the count of applied steps is
    // also the index of the movie's own step.
    std::vector<std::uint64_t> numbers{0};
    for (const std::size_t at : session.HistoryLine()) numbers.push_back(session.HistoryLinks()[at].number);
    const std::size_t at = session.AppliedSteps();
    // A number not on the branch gives numbers.size(), which the check below refuses in both
    // directions.
    const std::size_t target =
        to     ? static_cast<std::size_t>(std::ranges::find(numbers, static_cast<std::uint64_t>(*to)) -
                                      numbers.begin())
        : undo ? at - 1
               : at + 1;
    // Asking for the step the movie is already at is refused too. Only --to can fail here, which
    // is why `to` may be read.
    if (undo ? target >= at : target <= at || target >= numbers.size()) {
        movie.prompter.Error(WrongStepText(undo, *to, numbers, at));
        return ExitStatus::kRefused;
    }
    return ExitStatusOf(TakeSteps(context, movie, numbers[target]));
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
