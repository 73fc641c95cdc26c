#include "cli/OpenedMovie.h"

#include "dialogs/FileChooser.h"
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
    FileChooser chooser(channels, prompter);
    if (Status acquired = chooser.AcquireForOpen(path, MovieFile::kChannel); !acquired) {
        prompter.Error(FileChooser::ErrorMessage(acquired.Error()));
        return false;
    }
    return session.CheckAcquired(path) == MovieSession::OpenStep::Ready && session.EnterOpen();
}

}  // namespace plix
