#include "cli/OpenedMovie.h"

#include "acquire/FileAcquisition.h"
#include "cli/ExitStatus.h"
#include "movie/MovieFile.h"

namespace plix {

OpenedMovie::OpenedMovie(std::ostream& err, const std::string& historyFolder)
    : prompter(err), session(channels, prompter, historyFolder)
{
    // Only recover may settle a change cut short; everything else refuses to pass over it.
    session.SetAskAboutUnfinished(false);
}

OpenedMovie::~OpenedMovie()
{
    session.Close();
}

bool OpenedMovie::Open(const std::string& path)
{
    return FileAcquisition(channels, prompter).Open(path, MovieFile::kChannel) &&
           session.CheckAcquired(path) == MovieSession::OpenStep::Ready && session.EnterOpen();
}

int ExitStatusOf(MovieSession::Outcome outcome)
{
    return outcome == MovieSession::Outcome::Done ? ExitStatus::kDone : ExitStatus::kRefused;
}

}  // namespace plix
