#include "cli/HistoryStateOption.h"

#include "cli/OpenedMovie.h"
#include "history/StepTree.h"

#include <string>

namespace plix {

void AddStateOption(CommandLine& line, const char* purpose)
{
    line.Value("step", "STEP", purpose);
}

bool NamesState(const CommandLine& line)
{
    return line.IsSet("step");
}

std::optional<std::uint64_t> StateStep(const CommandLine& line, std::ostream& err, int& status)
{
    // --bookmark NAME will resolve to its step here.
    const std::optional<std::int32_t> number = line.Whole("step", WholeKind::Step, err, status);
    if (!number) return std::nullopt;
    return static_cast<std::uint64_t>(*number);
}

bool HoldsState(OpenedMovie& movie, std::uint64_t step)
{
    const MovieSession& session = movie.session;
    if (session.UnfinishedStep()) {
        movie.prompter.Error("a change is under way or was cut short; the history holds no state to read");
        return false;
    }
    if (step != 0 && !StepTree(session.HistoryLinks()).PositionOf(step)) {
        movie.prompter.Error("the history has no step " + std::to_string(step));
        return false;
    }
    return true;
}

}  // namespace plix
