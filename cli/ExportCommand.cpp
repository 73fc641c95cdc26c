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
    CommandLine line("export", "MOVIE --step STEP OUT.pxr [--force]",
                     "Writes the movie as it is at step STEP of its history (see history; any\n"
                     "branch, 0 the movie before every step kept) as the new movie OUT.pxr, with\n"
                     "that state's markers in OUT.pxr.markers (none when it has none). The movie\n"
                     "and its history stay as they are. OUT.pxr appears only once whole.");
    AddStateOption(line, "The step whose state is written.");
    line.Flag("force", "Writes over a file already at OUT.pxr.");
    int status = 0;
    const auto given = line.Parse(arguments, 2, context.out, context.err, status);
    if (!given) return status;
    if (!NamesState(line)) return line.Fail(context.err, "give --step");
    const std::optional<std::uint64_t> step = StateStep(line, context.err, status);
    if (!step) return status;
    const std::string outPath = FromArgument(given->at(1));

    OpenedMovie movie(context, FromArgument(given->at(0)), OpenedMovie::Use::Read);
    if (!movie.Open()) return ExitStatus::kRefused;
    if (!HoldsState(movie, *step)) return ExitStatus::kRefused;
    FileChannels out;
    const StateExported exported =
        ExportHistoryState(movie.session, *step, outPath,
                           line.IsSet("force") ? ExistingFile::Replace : ExistingFile::Refuse, out);
    movie.prompter.AboutFile(outPath);
    if (exported.outcome == StateExported::Outcome::Exists) {
        movie.prompter.Error("is there already; give --force to write over it");
        return ExitStatus::kRefused;
    }
    if (exported.outcome == StateExported::Outcome::Failed) {
        movie.prompter.Error(MovieMessages::WriteFailureText(exported.code));
        return ExitStatus::kRefused;
    }
    return ExitStatus::kDone;
}

}  // namespace plix
