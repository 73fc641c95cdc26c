/*
 * Prints a stretch of a movie's frames as text lines or as JSON. Options are settled before the
 * movie is opened; then the movie is opened for reading and checked to be finished, and the range
 * is clamped to its length. One buffer of records and one string serve round after round: read a
 * chunk, check that the movie has not changed since it was looked at, format, write. A failure
 * partway ends the run with kRefused, after whatever earlier rounds have printed.
 */
#include "cli/ShowCommand.h"

#include "cli/CliPrompter.h"
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/FrameObjects.h"
#include "cli/MovieToRead.h"
#include "cli/OpenedMovie.h"
#include "clip/FrameLines.h"
#include "common/NumberText.h"
#include "record/MovieFile.h"
#include "session/MovieMessages.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace plix {
namespace {

// Frames read and printed per round: bounds its memory whatever the movie's length.
constexpr std::int32_t kShowChunkFrames = 1 << 16;

}  // namespace

int RunShow(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("show", "MOVIE [--from N] [--count N] [--players LIST]\n       [--json]",
                     "Prints one line per frame: FRAME|P1|P2|P3 (3-player) or FRAME|P1|P2\n"
                     "(2-player), each player's buttons U D L R A B C S (then X Y Z M in the\n"
                     "2-player format), the letter when held and \".\" when released.");
    line.Value("from", "N", "The first frame shown (1 unless given).");
    line.Value("count", "N", "How many frames; up to the movie's end unless given.");
    line.Value("players", "LIST", "Only these players' fields, e.g. 1,3 (every player's unless given).");
    line.JsonFlag();
    line.ReadsStandardInput();
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    const auto window = line.FromAndCount(context.err, status);
    if (!window) return status;
    const std::int32_t from = window->from;
    const std::int32_t count = window->count;

    // Null here means that the --players text could not be parsed, not that the option was absent;
    // an absent option keeps kEveryPlayer.
    std::optional<PlayerSelection> players = kEveryPlayer;
    if (line.IsSet("players")) players = BytesOption(line.Text("players"));
    if (!players)
        return line.Fail(context.err,
                         "--players: \"" + line.Text("players") + "\" is not a list of 1, 2 and 3");

    MovieToRead named(context, FromArgument(given->at(0)));
    if (!named.Prepare()) return ExitStatus::kRefused;
    OpenedMovie movie(named.Context(), named.Path(), OpenedMovie::Use::Read);
    movie.prompter.AboutFile(named.Name());
    if (!movie.Open() || !movie.session.LooksFinished()) return ExitStatus::kRefused;
    // The default selection covers player 3 too, so a 2-player movie is refused only when
    // --players itself names player 3 (index 2).
    if (line.IsSet("players") && !movie.session.Is3Player() && (*players)[2]) {
        movie.prompter.Error(kNoThirdPlayerText);
        return ExitStatus::kRefused;
    }
    const std::int32_t length = movie.session.FrameCount();
    // An empty movie passes whatever the starting frame: last becomes 0 below, the loop does not
    // run, and --json still gets its closing text.
    if (from > length && length > 0) {
        movie.prompter.Error("This movie is only" + NumberText(length) + " frames");
        return ExitStatus::kRefused;
    }
    // Summed in 64 bits, since from + count can pass the 32-bit range. With 100 frames, from 91
    // and count 50 give min(100, 140) = 100.
    const std::int64_t last = std::min<std::int64_t>(length, std::int64_t{from} + count - 1);
    const bool json = line.IsSet("json");
    const FrameLines lines(movie.session.Is3Player(), length, *players);
    FrameObjects objects(movie.session.Is3Player(), *players);
    std::vector<std::uint8_t> records(static_cast<std::size_t>(kShowChunkFrames) *
                                      MovieFile::FrameRecordSize);
    std::string text;
    // 150000 frames from frame 1 take rounds of 65536, 65536 and 18928.
    for (std::int64_t frame = from; frame <= last;) {
        const auto frames =
            static_cast<std::int32_t>(std::min<std::int64_t>(kShowChunkFrames, last - frame + 1));
        const std::span<std::uint8_t> chunk(records.data(), static_cast<std::size_t>(frames) * 3);
        const Result<std::size_t> read = movie.session.ReadRecords(static_cast<std::int32_t>(frame), chunk);
        if (!read) {
            // Frames of earlier rounds go out before the error message is written.
            context.out.flush();
            movie.prompter.Error(MovieMessages::ReadFailureText(read.Error()));
            return ExitStatus::kRefused;
        }
        // Each chunk is printed only once it is known to be no change's half.
        if (!movie.session.UnchangedSinceLooked()) {
            context.out.flush();
            return ExitStatus::kRefused;
        }
        text.clear();
        if (json)
            objects.AppendFrames(text, frame, chunk);
        else
            lines.AppendFrames(text, frame, chunk);
        context.out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Stops at the first failure (a full disk, a reader gone); the tool reports it.
        if (!context.out) return ExitStatus::kRefused;
        frame += frames;
    }
    if (json) {
        text.clear();
        // Reached only when every round succeeded, so JSON cut short by a failure stays unclosed.
        objects.Close(text);
        context.out << text;
    }
    return ExitStatus::kDone;
}

}  // namespace plix
