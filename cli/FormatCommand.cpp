/*
 * Sets a movie's controller format through the session's SwitchFormat. The option is checked
 * before the movie is opened, and the prompter gets its agreement to the change beforehand, so the
 * switch finds its question answered. A movie already in the wanted format counts as done.
 */
#include "cli/FormatCommand.h"

#include "cli/CliPrompter.h"
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/OpenedMovie.h"

#include <optional>

namespace plix {

int RunFormat(const CommandContext& context, const QStringList& arguments)
{
    CommandLine line("format", "MOVIE --players 2|3",
                     "Switches the movie to the 2-player or 3-player format as the Controller\n"
                     "menu does: only the format bit of the flag byte changes.");
    line.Value("players", "2|3", "The format.");
    int status = 0;
    const auto given = line.Parse(arguments, 1, context.out, context.err, status);
    if (!given) return status;
    if (!line.IsSet("players")) return line.Fail(context.err, "--players is missing");
    const std::optional<bool> to3Player = PlayersOption(line.Text("players"));
    // Tests for a missing value, not for false: the 2-player format is an optional that holds
    // false.
    if (!to3Player)
        return line.Fail(context.err, "--players: \"" + line.Text("players") + "\" is not 2 or 3");

    OpenedMovie movie(context, FromArgument(given->at(0)));
    movie.session.SetProgress(context.progress);
    movie.prompter.AgreeToFormatChange();
    if (!movie.Open()) return ExitStatus::kRefused;
    // Already in that format: the window's menu would not ask either.
    if (movie.session.Is3Player() == *to3Player) return ExitStatus::kDone;
    const MovieSession::FormatOutcome outcome = movie.session.SwitchFormat(*to3Player);
    // Both outcomes leave the movie in the wanted format; any other one is a refusal.
    return outcome == MovieSession::FormatOutcome::Switched ||
                   outcome == MovieSession::FormatOutcome::AlreadyInFormat
               ? ExitStatus::kDone
               : ExitStatus::kRefused;
}

}  // namespace plix
