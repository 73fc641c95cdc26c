/*
 * Reads the place, the count and the optional bytes, then passes RunMovieChange a callback that
 * makes the insertion on the session. Each option is read before that call, so a usage error ends
 * the command before any change begins.
 */
#include "cli/InsertFramesCommand.h"

#include "cli/CommandLine.h"
#include "cli/MovieChangeRun.h"

namespace plix {

int RunInsertFrames(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("insert-frames", "MOVIE --at N --count K [--bytes LIST]\n       [--force]",
                     "Inserts K blank frames (no button held) before frame N; frame N and every\n"
                     "later frame move on by K. N one past the last frame appends them, before a\n"
                     "short last record, which stays last.\n"
                     "With --bytes only the input of those bytes moves on by K, blank in the K\n"
                     "places it leaves; the movie grows by K frames, blank in the other bytes.\n"
                     "A change the undo history cannot keep is refused unless --force is given.");
    line.Value("at", "N", "The frame the blank frames go before (the frame count + 1 appends).");
    line.Value("count", "K", "How many blank frames.");
    AddBytesOption(line);
    AddForceFlag(line);
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    // No movie is open yet, so its frame count plays no part in this check.
    const auto at = line.FrameBefore("at", context.err, status);
    if (!at) return status;
    const auto count = line.Whole("count", WholeKind::Count, context.err, status);
    if (!count) return status;
    std::optional<ByteSelection> bytes;
    // False means a usage error; leaving --bytes out is none and keeps `bytes` empty.
    if (!ReadBytesOption(line, bytes, context.err, status)) return status;
    // The callback refers to this function's locals, so it must run before RunMovieChange returns
    // and must not be kept.
    return RunMovieChange(context, line, given->at(0), [&](MovieSession& session) {
        return bytes ? session.InsertFramesForBytes(*at, *count, *bytes) : session.InsertFrames(*at, *count);
    });
}

}  // namespace plix
