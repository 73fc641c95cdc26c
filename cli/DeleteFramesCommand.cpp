/*
 * Removes a run of frames from a movie, either whole or for chosen input bytes alone: the options
 * are read and checked first, and only then is the change handed to RunMovieChange as a function
 * to apply to the session.
 */
#include "cli/DeleteFramesCommand.h"

#include "cli/CommandLine.h"
#include "cli/MovieChangeRun.h"

namespace plix {

int RunDeleteFrames(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("delete-frames", "MOVIE --start N --duration K\n       [--bytes LIST] [--force]",
                     "Removes frames N..N+K-1; the frames after them move back by K.\n"
                     "With --bytes only the input of those bytes moves back by K, blank in the\n"
                     "last K frames; the movie keeps its length.\n"
                     "A change the undo history cannot keep is refused unless --force is given.");
    line.Value("start", "N", "The first frame removed.");
    line.Value("duration", "K", "How many frames are removed.");
    AddBytesOption(line);
    AddForceFlag(line);
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    const auto start = line.Whole("start", WholeKind::Frame, context.err, status);
    if (!start) return status;
    const auto duration = line.Whole("duration", WholeKind::Count, context.err, status);
    if (!duration) return status;
    // Left empty, it selects the removal of whole frames below.
    std::optional<ByteSelection> bytes;
    if (!ReadBytesOption(line, bytes, context.err, status)) return status;
    // Parse was told to take exactly one positional, so at(0) exists. With --start 5 --duration 3,
    // frames 5 to 7 go and the old frame 8 becomes frame 5.
    return RunMovieChange(context, line, given->at(0), [&](MovieSession& session) {
        return bytes ? session.DeleteFramesForBytes(*start, *duration, *bytes)
                     : session.DeleteFrames(*start, *duration);
    });
}

}  // namespace plix
