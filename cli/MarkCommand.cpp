/*
 * Sets or removes one marker by parsing the command line, then handing RunMovieChange a single
 * session call; the arguments are checked before the movie opens, so a usage error leaves it
 * untouched.
 */
#include "cli/MarkCommand.h"

#include "cli/CommandLine.h"
#include "cli/MovieChangeRun.h"
#include "markers/MarkerLines.h"

namespace plix {

int RunMark(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("mark", "MOVIE --frame N [--note TEXT] [--force]",
                     "Sets a marker at frame N with the note TEXT (empty unless given), or gives\n"
                     "the marker there that note; one step of the undo history. A tab or line\n"
                     "break in TEXT is kept as a space.");
    line.Value("frame", "N", "The frame marked.");
    line.Value("note", "TEXT", "The marker's note, UTF-8 text on one line.");
    AddForceFlag(line);
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    // The run ends here with whatever exit status Parse left in `status`.
    if (!given) return status;
    const auto frame = line.Whole("frame", WholeKind::Frame, context.err, status);
    if (!frame) return status;
    // Without --note this is empty, so marking a frame that already has a marker empties its note.
    const std::string note = line.Text("note");
    // The markers command writes notes to JSON as UTF-8, so other bytes are refused before they
    // can be stored.
    if (!MarkerLines::IsUtf8(note)) return line.Fail(context.err, "--note: the note is not UTF-8 text");
    // The lambda may hold the locals by reference, because RunMovieChange calls it before
    // returning.
    return RunMovieChange(context, line, given->at(0),
                          [&](MovieSession& session) { return session.SetMarker(*frame, note); });
}

int RunUnmark(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("unmark", "MOVIE --frame N [--force]",
                     "Removes the marker at frame N; one step of the undo history.");
    line.Value("frame", "N", "The frame whose marker goes.");
    AddForceFlag(line);
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    const auto frame = line.Whole("frame", WholeKind::Frame, context.err, status);
    if (!frame) return status;
    return RunMovieChange(context, line, given->at(0),
                          [&](MovieSession& session) { return session.RemoveMarker(*frame); });
}

}  // namespace plix
