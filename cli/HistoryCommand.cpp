#include "cli/HistoryCommand.h"

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/OpenedMovie.h"

#include <vector>

namespace plix {

int RunHistory(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("history", "MOVIE",
                     "Lists the movie's undo history, oldest first; steps taken back are marked (undone).");
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    OpenedMovie movie(context, FromArgument(given->at(0)));
    if (!movie.Open()) return ExitStatus::kRefused;
    const std::vector<HistoryStep>& steps = movie.session.HistorySteps();
    for (std::size_t i = 0; i < steps.size(); ++i)
        context.out << i + 1 << ' ' << steps[i].description
                    << (i < movie.session.AppliedSteps() ? "" : " (undone)") << '\n';
    return ExitStatus::kDone;
}

}  // namespace plix
