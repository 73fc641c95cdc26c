#include "cli/HistoryCommand.h"

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/JsonArray.h"
#include "cli/JsonObject.h"
#include "cli/OpenedMovie.h"

#include <optional>
#include <sstream>
#include <vector>

namespace plix {

int RunHistory(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("history", "MOVIE [--json]",
                     "Lists the movie's undo history, oldest first; steps taken back are marked (undone),\n"
                     "a step being made or taken back, or cut short, (unfinished).");
    int status = 0;
    line.JsonFlag();
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    OpenedMovie movie(context, FromArgument(given->at(0)), OpenedMovie::Use::Read);
    if (!movie.Open()) return ExitStatus::kRefused;
    const std::vector<HistoryStep>& steps = movie.session.HistorySteps();
    const std::optional<std::size_t> unfinished = movie.session.UnfinishedStep();
    if (line.IsSet("json")) {
        std::string json;
        JsonArray array;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            array.Next(json);
            JsonObject(json)
                .Number("step", static_cast<std::int64_t>(i + 1))
                .Text("description", steps[i].description)
                .Flag("done", i < movie.session.AppliedSteps())
                .Flag("current", i + 1 == movie.session.AppliedSteps())
                .Flag("unfinished", unfinished == i)
                .Close();
        }
        array.Close(json);
        context.out << json;
        return ExitStatus::kDone;
    }
    std::ostringstream listing;
    for (std::size_t i = 0; i < steps.size(); ++i)
        listing << i + 1 << ' ' << steps[i].description
                << (i == unfinished                    ? " (unfinished)"
                    : i < movie.session.AppliedSteps() ? ""
                                                       : " (undone)")
                << '\n';
    // A history another program rewrote meanwhile may list steps it no longer has.
    if (!movie.session.UnchangedSinceLooked()) return ExitStatus::kRefused;
    context.out << listing.str();
    return ExitStatus::kDone;
}

}  // namespace plix
