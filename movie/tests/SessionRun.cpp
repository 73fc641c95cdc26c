/*
 * Runs a movie session for a test, opening a movie through the session's steps in order and giving
 * the undo and redo descriptions as plain strings.
 */
#include "movie/tests/SessionRun.h"

namespace plix::testing {

SessionRun::SessionRun(const std::string& stateFolder, Prompter& prompter)
    : session(channels, prompter, stateFolder)
{
}

bool SessionRun::Open(const std::string& path)
{
    if (!channels.OpenExclusive(MovieFile::kChannel, path)) return false;
    // EnterOpen is reached only from Ready; any other step makes the open fail.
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

}  // namespace plix::testing
