/*
 * Runs the clone-frames subcommand, which inserts copies of a range of frames right after it. It
 * has two forms, whole frames copied one or more times, or a single copy of chosen bytes, and they
 * exclude each other. The options are read and checked first; the chosen session call then runs
 * inside RunMovieChange.
 */
#include "cli/CloneFramesCommand.h"

#include "cli/CommandLine.h"
#include "cli/MovieChangeRun.h"

namespace plix {

int RunCloneFrames(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("clone-frames",
                     "MOVIE --start N --duration K\n       [--times T | --bytes LIST] [--force]",
                     "Inserts T copies of frames N..N+K-1 right after them (one copy unless\n"
                     "--times is given); the frames after them move on.\n"
                     "With --bytes one copy of only the input of those bytes goes in after them,\n"
                     "that input of the later frames moving on by K; the movie grows by K frames,\n"
                     "blank in the other bytes.\n"
                     "A change the undo history cannot keep is refused unless --force is given.");
    line.Value("start", "N", "The first frame copied.");
    line.Value("duration", "K", "How many frames are copied.");
    line.Value("times", "T", "How many copies (1 unless given).");
    AddBytesOption(line);
    AddForceFlag(line);
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    const auto start = line.Whole("start", WholeKind::Frame, context.err, status);
    if (!start) return status;
    const auto duration = line.Whole("duration", WholeKind::Count, context.err, status);
    if (!duration) return status;
    // Left out, this gives 1, so the value cannot show whether --times was typed; the check below
    // asks IsSet instead, and "--times 1 --bytes 2" is refused too.
    const auto times = line.WholeOr("times", WholeKind::Count, 1, context.err, status);
    if (!times) return status;
    if (line.IsSet("times") && line.IsSet("bytes"))
        return line.Fail(context.err, "give one of --times and --bytes");
    // Stays empty for whole frames; whether it holds a selection decides which session call is
    // made.
    std::optional<ByteSelection> bytes;
    if (!ReadBytesOption(line, bytes, context.err, status)) return status;
    // With --start 5 --duration 10 --times 3, frames 5 to 14 are copied three times and 30 frames
    // go in from frame 15.
    return RunMovieChange(context, line, given->at(0), [&](MovieSession& session) {
        return bytes ? session.CloneFramesForBytes(*start, *duration, *bytes)
                     : session.CloneFrames(*start, *duration, *times);
    });
}

}  // namespace plix
