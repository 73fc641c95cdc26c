#include "cli/HistoryCommand.h"

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/JsonArray.h"
#include "cli/JsonObject.h"
#include "cli/OpenedMovie.h"
#include "historyview/HistoryRows.h"
#include "historyview/StepTimeText.h"

#include <sstream>
#include <vector>

namespace plix {

int RunHistory(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("history", "MOVIE [--json]",
                     "Lists the movie's undo history as rows: 0, the movie before every step\n"
                     "kept, then each step, oldest first, with the local time it was made where\n"
                     "known; steps taken back are marked (undone), a step being made or taken\n"
                     "back, or cut short, (unfinished). The rows' numbers are what undo --to and\n"
                     "redo --to take.");
    int status = 0;
    line.JsonFlag();
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    OpenedMovie movie(context, FromArgument(given->at(0)), OpenedMovie::Use::Read);
    if (!movie.Open()) return ExitStatus::kRefused;
    const std::vector<HistoryRow> rows = HistoryRows(
        movie.session.HistorySteps(), movie.session.AppliedSteps(), movie.session.UnfinishedStep());
    if (line.IsSet("json")) {
        std::string json;
        JsonArray array;
        for (const HistoryRow& row : rows) {
            array.Next(json);
            JsonObject object(json);
            object.Number("step", static_cast<std::int64_t>(row.number))
                .Text("description", row.words)
                .Flag("done", !row.undone)
                .Flag("current", row.current)
                .Flag("unfinished", row.unfinished);
            // Added after the keys of old, which keep their order.
            if (row.frames.empty() || row.frames == kNoFramesText)
                object.Null("frames");
            else
                object.Text("frames", row.frames);
            if (row.madeMs)
                object.Text("made", UtcTimeText(*row.madeMs));
            else
                object.Null("made");
            object.Close();
        }
        array.Close(json);
        context.out << json;
        return ExitStatus::kDone;
    }
    std::ostringstream listing;
    for (const HistoryRow& row : rows) {
        listing << row.number << ' ';
        if (row.madeMs) listing << LocalTimeText(*row.madeMs) << ' ';
        listing << row.words << (row.unfinished ? " (unfinished)" : row.undone ? " (undone)" : "") << '\n';
    }
    // A history another program rewrote meanwhile may list steps it no longer has.
    if (!movie.session.UnchangedSinceLooked()) return ExitStatus::kRefused;
    context.out << listing.str();
    return ExitStatus::kDone;
}

}  // namespace plix
