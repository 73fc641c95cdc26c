/*
 * Turns either a step number or a bookmark name into one step through ChosenStep, then hands it to
 * TakeSteps, which walks the history there. Errors in the arguments return the parser's status
 * before the movie is opened; once it is being opened, each failure here returns kRefused.
 */
#include "cli/GotoCommand.h"

#include "cli/CliPrompter.h"
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/HistoryStateOption.h"
#include "cli/OpenedMovie.h"
#include "cli/StepWalk.h"

#include <string>

namespace plix {

int RunGoto(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("goto", "MOVIE STEP | MOVIE --bookmark NAME",
                     "Takes the movie to step STEP of its history (see history), on any branch, or\n"
                     "to the state bookmarked NAME (see bookmarks): the undos down to the step the\n"
                     "two branches share, then the redos along the other one, each printed as it\n"
                     "is done; 0 is the movie before every step kept.");
    line.Value("bookmark", "NAME", "The bookmark whose state the movie goes to, in place of STEP.");
    int status = 0;
    const auto given = line.Parse(arguments, Positionals(1, 2), context.out, context.err, status);
    if (!given) return status;
    const bool byBookmark = line.IsSet("bookmark");
    // The two flags must differ: "goto M 5" and "goto M --bookmark x" pass, while "goto M" (false,
    // false) and "goto M 5 --bookmark x" (true, true) fail.
    if (byBookmark == (given->size() == 2))
        return line.Fail(context.err, "give either STEP or --bookmark NAME");
    std::optional<std::int32_t> number;
    if (!byBookmark) {
        number = line.WholeOf("STEP", FromArgument(given->at(1)), WholeKind::Step, context.err, status);
        if (!number) return status;
    }
    OpenedMovie movie(context, FromArgument(given->at(0)));
    movie.session.SetProgress(context.progress);
    if (!movie.Open()) return ExitStatus::kRefused;
    MovieSession& session = movie.session;
    // `number` is empty with --bookmark, so it is read only in the other branch; ChosenStep falls
    // back on the bookmark when it gets no step.
    const std::optional<std::uint64_t> step = ChosenStep(
        movie, {byBookmark ? std::nullopt : std::optional<std::uint64_t>(*number), line.Text("bookmark")});
    if (!step) return ExitStatus::kRefused;
    // Being there already counts as success, with no walk started.
    if (*step == session.CurrentStep()) {
        context.out << "The movie is at step " << *step << " already\n";
        return ExitStatus::kDone;
    }
    return ExitStatusOf(TakeSteps(context, movie, *step));
}

}  // namespace plix
