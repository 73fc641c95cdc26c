/*
 * Ties channels, prompter and session together for one run and opens the movie either for a change
 * or for reading only, passing acquisition, the session's check and its entry in that order.
 */
#include "cli/OpenedMovie.h"

#include "acquire/FileAcquisition.h"
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "record/MovieFile.h"

namespace plix {

OpenedMovie::OpenedMovie(const CommandContext& context, const std::string& file, Use use)
    : channels(use == Use::Read ? FileChannels::Reach::LookOnly : FileChannels::Reach::Full),
      prompter(context.err, file),
      session(channels, prompter, context.historyFolder),
      m_path(Absolute(file)),
      m_use(use)
{
    prompter.KeepsStepsIn(context.historyFolder);
    // Only recover may settle a change cut short; everything else refuses to pass over it.
    session.SetAskAboutUnfinished(false);
}

OpenedMovie::~OpenedMovie()
{
    // Closed here, while the channels and the prompter the session was given still exist.
    session.Close();
}

bool OpenedMovie::Open()
{
    // Each step runs only if the one before succeeded, and a check that ends in any state but
    // Ready stops the opening.
    if (m_use == Use::Read)
        return FileAcquisition(channels, prompter)
                   .Open(m_path, MovieFile::kChannel, OpenAccess::SharedRead) &&
               session.CheckLookedAt(m_path) == MovieSession::OpenStep::Ready && session.EnterOpen();
    return FileAcquisition(channels, prompter).Open(m_path, MovieFile::kChannel) &&
           session.CheckAcquired(m_path) == MovieSession::OpenStep::Ready && session.EnterOpen();
}

int ExitStatusOf(MovieSession::Outcome outcome)
{
    return outcome == MovieSession::Outcome::Done ? ExitStatus::kDone : ExitStatus::kRefused;
}

}  // namespace plix
