/*
 * Lists a movie's markers as plain lines or, with --json, as an array of objects, from a movie
 * opened only for reading.
 */
#include "cli/MarkersCommand.h"

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/JsonArray.h"
#include "cli/JsonObject.h"
#include "cli/OpenedMovie.h"
#include "markers/MarkerLines.h"

namespace plix {

int RunMarkers(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("markers", "MOVIE [--json]",
                     "Prints the movie's markers in frame order, one \"FRAME<TAB>NOTE\" line each,\n"
                     "as its markers file MOVIE.markers holds them. A movie without markers prints\n"
                     "nothing.");
    line.JsonFlag();
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    OpenedMovie movie(context, FromArgument(given->at(0)), OpenedMovie::Use::Read);
    if (!movie.Open()) return ExitStatus::kRefused;
    // The file could not be read, and was reported.
    if (movie.session.MarkersUnread()) return ExitStatus::kRefused;
    const MarkerSet& markers = movie.session.Markers();
    if (!line.IsSet("json")) {
        context.out << MarkerLines::Format(markers);
        return ExitStatus::kDone;
    }
    // The array is built whole and written in one go. A marker at frame 12 with the note "jump"
    // adds {"frame":12,"note":"jump"}; with no markers the loop is skipped and only array.Close
    // runs.
    std::string json;
    JsonArray array;
    for (const auto& [frame, note] : markers.All()) {
        array.Next(json);
        // The object appends straight to `json`, so its Close has to come before the next
        // array.Next, or the brace would land after the next element's start.
        JsonObject(json).Number("frame", frame).Utf8Text("note", note).Close();
    }
    array.Close(json);
    context.out << json;
    return ExitStatus::kDone;
}

}  // namespace plix
