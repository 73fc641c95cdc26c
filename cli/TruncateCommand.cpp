/*
 * Parses the frame count and leaves the rest of the run to RunMovieChange, which gets the
 * truncation as a callback on the movie's session.
 */
#include "cli/TruncateCommand.h"

#include "cli/CommandLine.h"
#include "cli/MovieChangeRun.h"

namespace plix {

int RunTruncate(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("truncate", "MOVIE --frames N [--force]",
                     "Keeps the first N frames and removes the rest. A movie of N frames or fewer\n"
                     "keeps every frame; the step is still kept in the history.\n"
                     "A change the undo history cannot keep is refused unless --force is given.");
    line.Value("frames", "N", "How many frames stay (0 leaves only the header).");
    AddForceFlag(line);
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    const auto frames = line.Whole("frames", WholeKind::FrameCount, context.err, status);
    // Tests whether a number was given, not its value: --frames 0 passes and removes every frame.
    if (!frames) return status;
    return RunMovieChange(context, line, given->at(0),
                          [&](MovieSession& session) { return session.Truncate(*frames); });
}

}  // namespace plix
