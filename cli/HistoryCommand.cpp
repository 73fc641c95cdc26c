/*
 * Opens the movie for reading, has HistoryRows turn its history into rows, and prints them either
 * as a JSON array or as an indented listing. Both forms follow the order of the rows and are built
 * in memory before they reach the output. The text form folds a row's state into marks in
 * brackets, where JSON gives each part a key of its own.
 */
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
                     "kept, then each step with its number for good and the local time it was\n"
                     "made where known. The branch the movie is on comes first; each other\n"
                     "branch follows, indented, its first row saying the step it came after.\n"
                     "Steps off the path to the movie's state are marked (undone), a step being\n"
                     "made or taken back, or cut short, (unfinished). The numbers are what goto,\n"
                     "undo --to and redo --to take.");
    int status = 0;
    line.JsonFlag();
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    OpenedMovie movie(context, FromArgument(given->at(0)), OpenedMovie::Use::Read);
    if (!movie.Open()) return ExitStatus::kRefused;
    const std::vector<HistoryRow> rows = HistoryRows(movie.session);
    if (line.IsSet("json")) {
        std::string json;
        JsonArray array;
        for (const HistoryRow& row : rows) {
            array.Next(json);
            JsonObject object(json);
            // The object writes straight into `json`, the string the array's separators go to, so
            // each object has to be closed before the next separator is added.
            object.Number("step", static_cast<std::int64_t>(row.number))
                .Text("description", row.words)
                .Flag("done", !row.undone)
                .Flag("current", row.current)
                .Flag("unfinished", row.unfinished);
            // Added after the keys of old, which keep their order.
            if (row.number == 0)
                object.Null("parent");
            else
                object.Number("parent", static_cast<std::int64_t>(row.parent));
            // This is the depth the listing shows as two spaces a level, not a number that
            // identifies a branch.
            object.Number("branch", static_cast<std::int64_t>(row.indent));
            // Both an empty text and the placeholder for no frames become null, so a reader need
            // not know the placeholder's wording.
            if (row.frames.empty() || row.frames == kNoFramesText)
                object.Null("frames");
            else
                object.Text("frames", row.frames);
            // UTC here, where the listing gives local time, so the value does not depend on the
            // machine's time zone.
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
    // Gathered here first, so that nothing is printed when the check after the loop refuses.
    std::ostringstream listing;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const HistoryRow& row = rows[i];
        listing << std::string(2 * row.indent, ' ') << row.number << ' ';
        if (row.madeMs) listing << LocalTimeText(*row.madeMs) << ' ';
        listing << row.words;
        // A branch listed away from the step it left names it.
        std::vector<std::string> marks;
        // With rows 0, 1, 2, 3 and then a step 4 whose parent is 1, the row above is 3, so step 4
        // is marked "after 1". A row right below its parent needs no mark, and the first row has
        // none above it to compare with.
        if (i > 0 && row.parent != rows[i - 1].number) marks.push_back("after " + std::to_string(row.parent));
        // Unfinished wins over undone in the listing; JSON reports both flags separately.
        if (row.unfinished)
            marks.push_back("unfinished");
        else if (row.undone)
            marks.push_back("undone");
        // The first mark opens the bracket and later ones follow a comma, as in " (after 1,
        // undone)".
        for (std::size_t m = 0; m < marks.size(); ++m) listing << (m == 0 ? " (" : ", ") << marks[m];
        listing << (marks.empty() ? "" : ")") << '\n';
    }
    // A history another program rewrote meanwhile may list steps it no longer has.
    if (!movie.session.UnchangedSinceLooked()) return ExitStatus::kRefused;
    context.out << listing.str();
    return ExitStatus::kDone;
}

}  // namespace plix
