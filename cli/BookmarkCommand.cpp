/*
 * Runs the three bookmark subcommands: adding a name for the movie's present state, removing one,
 * and listing them. Adding and removing share one helper that parses the words, checks the name
 * and opens the movie, and they differ in the session call passed to it. Listing opens the movie
 * for reading and prints either tab-separated lines or a JSON array.
 */
#include "cli/BookmarkCommand.h"

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/JsonArray.h"
#include "cli/JsonObject.h"
#include "cli/OpenedMovie.h"
#include "historyview/StepTimeText.h"
#include "markers/MarkerLines.h"

#include <functional>
#include <string>

namespace plix {
namespace {

// Opens the movie and hands its session the NAME given, refused unless UTF-8.
int WithNamed(const CommandContext& context, CommandLine& line, const QStringList& arguments,
              const std::function<bool(MovieSession&, const std::string&)>& act)
{
    int status = 0;
    const auto given = line.Parse(arguments, 2, context.out, context.err, status);
    if (!given) return status;
    const std::string name = FromArgument(given->at(1));
    // Checked before the movie is opened, so a bad name counts as wrong usage and not as a
    // refusal.
    if (!MarkerLines::IsUtf8(name)) return line.Fail(context.err, "NAME: the name is not UTF-8 text");
    OpenedMovie movie(context, FromArgument(given->at(0)));
    if (!movie.Open()) return ExitStatus::kRefused;
    // The session answers with a plain bool, so whatever made it say no, the status is kRefused.
    return act(movie.session, name) ? ExitStatus::kDone : ExitStatus::kRefused;
}

}  // namespace

int RunBookmark(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("bookmark", "MOVIE NAME",
                     "Names the state the movie is at NAME (one line of UTF-8 text, not empty, not\n"
                     "another bookmark's name), kept with its undo history; goto --bookmark NAME\n"
                     "takes the movie back there.");
    return WithNamed(context, line, arguments, [](MovieSession& session, const std::string& name) {
        return session.AddBookmark(name);
    });
}

int RunUnbookmark(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("unbookmark", "MOVIE NAME", "Removes the bookmark NAME; the state it named stays.");
    return WithNamed(context, line, arguments, [](MovieSession& session, const std::string& name) {
        return session.RemoveBookmark(name);
    });
}

int RunBookmarks(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("bookmarks", "MOVIE [--json]",
                     "Lists the movie's bookmarks in the order made, one \"STEP<TAB>TIME<TAB>NAME\"\n"
                     "line each: the step of the history it names (0, the movie before every step\n"
                     "kept) and the local time it was made.");
    line.JsonFlag();
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    OpenedMovie movie(context, FromArgument(given->at(0)), OpenedMovie::Use::Read);
    if (!movie.Open()) return ExitStatus::kRefused;
    // A reference into the session, so `movie` has to stay alive until the list is printed.
    const std::vector<Bookmark>& bookmarks = movie.session.Bookmarks();
    if (!line.IsSet("json")) {
        // The name comes last, so whatever it contains cannot shift the step and time columns.
        for (const Bookmark& bookmark : bookmarks)
            context.out << bookmark.step << '\t' << LocalTimeText(bookmark.madeMs) << '\t' << bookmark.name
                        << '\n';
        return ExitStatus::kDone;
    }
    std::string json;
    JsonArray array;
    for (const Bookmark& bookmark : bookmarks) {
        // Called before every object so the array can set the entries apart; Close follows the
        // loop once, also when there are no bookmarks.
        array.Next(json);
        // The time is given in UTC here, while the plain list shows local time.
        JsonObject(json)
            .Utf8Text("name", bookmark.name)
            .Number("step", static_cast<std::int64_t>(bookmark.step))
            .Text("made", UtcTimeText(bookmark.madeMs))
            .Close();
    }
    array.Close(json);
    context.out << json;
    return ExitStatus::kDone;
}

}  // namespace plix
