/*
 * Prints a movie's frame count, format and size, as three lines or as one JSON object. MovieToRead
 * prepares the argument first and supplies the context and path the movie is opened with. Nothing
 * is printed until the movie has opened, looks finished, has given its length and proves
 * unchanged.
 */
#include "cli/InfoCommand.h"

#include "cli/CliPrompter.h"
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/JsonObject.h"
#include "cli/MovieToRead.h"
#include "cli/OpenedMovie.h"
#include "record/MovieFile.h"
#include "session/MovieMessages.h"

namespace plix {

int RunInfo(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("info", "MOVIE [--json]",
                     "Prints the movie's frame count, controller format and file size.");
    line.JsonFlag();
    line.ReadsStandardInput();
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    MovieToRead named(context, FromArgument(given->at(0)));
    if (!named.Prepare()) return ExitStatus::kRefused;
    OpenedMovie movie(named.Context(), named.Path(), OpenedMovie::Use::Read);
    // Set before Open, so that messages about opening already carry the name from MovieToRead and
    // not the path being read.
    movie.prompter.AboutFile(named.Name());
    if (!movie.Open() || !movie.session.LooksFinished()) return ExitStatus::kRefused;
    // The size is asked of the file itself and not worked out from the frame count.
    const Result<std::uint64_t> size = movie.channels.Length(MovieFile::kChannel);
    if (!size) {
        movie.prompter.Error(MovieMessages::ReadFailureText(size.Error()));
        return ExitStatus::kRefused;
    }
    // Comes after the length is read, so that the frame count and the size belong to the same
    // state of the file.
    if (!movie.session.UnchangedSinceLooked()) return ExitStatus::kRefused;
    if (line.IsSet("json")) {
        std::string json;
        JsonObject(json)
            .Number("frames", movie.session.FrameCount())
            .Number("players", movie.session.Is3Player() ? 3 : 2)
            .Number("size", static_cast<std::int64_t>(size.Value()))
            .Close();
        context.out << json << '\n';
        return ExitStatus::kDone;
    }
    context.out << "Frames: " << movie.session.FrameCount() << '\n'
                << "Format: " << (movie.session.Is3Player() ? "3-player" : "2-player") << '\n'
                << "Size: " << size.Value() << " bytes\n";
    return ExitStatus::kDone;
}

}  // namespace plix
