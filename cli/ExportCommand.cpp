/*
 * Writes one state of a movie's history out as a movie file of its own. The command line is
 * settled first: the parse, then whether a state was named, then the choice itself, each failure
 * returning before the movie is opened. The opened movie then turns the choice into a step number,
 * and ExportHistoryState writes that step to the output path. Failures up to the choice return the
 * usage status they were given; later ones return kRefused.
 */
#include "cli/ExportCommand.h"

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/HistoryStateOption.h"
#include "cli/OpenedMovie.h"
#include "fileio/FileChannels.h"
#include "session/MovieMessages.h"
#include "session/StateExport.h"

#include <string>

namespace plix {

int RunExport(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("export", "MOVIE (--step STEP | --bookmark NAME) OUT.pxr\n       [--force]",
                     "Writes the movie as it is at step STEP of its history (see history; any\n"
                     "branch, 0 the movie before every step kept), or at the state the bookmark\n"
                     "NAME names, as the new movie OUT.pxr, with that state's markers in\n"
                     "OUT.pxr.markers (none when it has none). The movie and its history stay as\n"
                     "they are. OUT.pxr appears only once whole.");
    AddStateOptions(line, "The step whose state is written.");
    line.Flag("force", "Writes over a file already at OUT.pxr.");
    int status = 0;
    const auto given = line.Parse(arguments, 2, context.out, context.err, status);
    if (!given) return status;
    if (!NamesState(line)) return line.Fail(context.err, "give --step or --bookmark");
    const std::optional<StateChoice> choice = ChosenState(line, context.err, status);
    if (!choice) return status;
    const std::string outPath = FromArgument(given->at(1));

    OpenedMovie movie(context, FromArgument(given->at(0)), OpenedMovie::Use::Read);
    if (!movie.Open()) return ExitStatus::kRefused;
    // Comes after Open, since the choice is resolved against the opened movie.
    const std::optional<std::uint64_t> step = ChosenStep(movie, *choice);
    if (!step) return ExitStatus::kRefused;
    FileChannels out;
    const StateExported exported =
        ExportHistoryState(movie.session, *step, outPath,
                           line.IsSet("force") ? ExistingFile::Replace : ExistingFile::Refuse, out);
    // From here on messages name the output file instead of the movie, as both errors below are
    // about OUT.pxr.
    movie.prompter.AboutFile(outPath);
    if (exported.outcome == StateExported::Outcome::Exists) {
        movie.prompter.Error("is there already; give --force to write over it");
        return ExitStatus::kRefused;
    }
    // Exists was answered above with its own hint, so what is left carries a code to put into
    // words.
    if (exported.outcome != StateExported::Outcome::Written) {
        movie.prompter.Error(MovieMessages::WriteFailureText(exported.code));
        return ExitStatus::kRefused;
    }
    return ExitStatus::kDone;
}

}  // namespace plix
