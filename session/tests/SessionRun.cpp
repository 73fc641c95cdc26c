/*
 * Runs a movie session for the tests on channels of its own: Open acquires the file, then has the
 * session check and enter it, and the Words functions turn the history's steps into plain text to
 * compare.
 */
#include "session/tests/SessionRun.h"

namespace plix::testing {

SessionRun::SessionRun(const std::string& stateFolder, Prompter& prompter, std::uint64_t historyLimit)
    : session(channels, prompter, stateFolder, historyLimit)
{
}

// Each step needs the one before it, so the first failure ends the opening.
bool SessionRun::Open(const std::string& path)
{
    if (!channels.OpenExclusive(MovieFile::kChannel, path)) return false;
    if (session.CheckAcquired(path) != MovieSession::OpenStep::Ready) return false;
    return session.EnterOpen();
}

std::string SessionRun::UndoWords() const
{
    const HistoryStep* step = session.UndoStep();
    return step ? step->description : "";
}

std::string SessionRun::RedoWords() const
{
    const HistoryStep* step = session.RedoStep();
    return step ? step->description : "";
}

std::vector<std::string> SessionRun::HistoryWords() const
{
    std::vector<std::string> words;
    for (const HistoryStep& step : session.HistorySteps()) words.push_back(step.description);
    words.push_back(std::to_string(session.AppliedSteps()) + " done");
    return words;
}

}  // namespace plix::testing
