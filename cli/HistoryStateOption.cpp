/*
 * Settles which state of the history a command means, in two stages. ChosenState checks the
 * options before a movie is open and keeps a bookmark as a bare name; ChosenStep needs the open
 * movie, looks the bookmark up and makes sure the step exists.
 */
#include "cli/HistoryStateOption.h"

#include "cli/OpenedMovie.h"
#include "history/StepTree.h"

#include <string>

namespace plix {

void AddStateOptions(CommandLine& line, const char* purpose)
{
    line.Value("step", "STEP", purpose);
    line.Value("bookmark", "NAME", "The state the bookmark NAME names, in place of --step (see bookmarks).");
}

bool NamesState(const CommandLine& line)
{
    return line.IsSet("step") || line.IsSet("bookmark");
}

std::optional<StateChoice> ChosenState(const CommandLine& line, std::ostream& err, int& status)
{
    if (line.IsSet("step") && line.IsSet("bookmark")) {
        status = line.Fail(err, "give --step or --bookmark, not both");
        return std::nullopt;
    }
    if (line.IsSet("bookmark")) return StateChoice{std::nullopt, line.Text("bookmark")};
    const std::optional<std::int32_t> number = line.Whole("step", WholeKind::Step, err, status);
    if (!number) return std::nullopt;
    return StateChoice{static_cast<std::uint64_t>(*number), {}};
}

std::optional<std::uint64_t> ChosenStep(OpenedMovie& movie, const StateChoice& choice)
{
    MovieSession& session = movie.session;
    // Comes before either lookup, so no step is picked from a history in the middle of a change.
    if (session.UnfinishedStep()) {
        movie.prompter.Error("a change is under way or was cut short; the history holds no state to read");
        return std::nullopt;
    }
    const std::optional<std::uint64_t> step =
        choice.step ? choice.step : session.BookmarkedStep(choice.bookmark);
    // Only the bookmark lookup can leave this empty.
    if (!step) return std::nullopt;
    // 0 stands for the state before every step and is not looked up in the tree; a bookmarked step
    // is checked like a typed one.
    if (*step != 0 && !StepTree(session.HistoryLinks()).PositionOf(*step)) {
        movie.prompter.Error("the history has no step " + std::to_string(*step));
        return std::nullopt;
    }
    return step;
}

}  // namespace plix
