#pragma once

#include "cli/CliPrompter.h"
#include "cli/CommandContext.h"
#include "fileio/FileChannels.h"
#include "session/MovieSession.h"

#include <ostream>
#include <string>

namespace plix {

// The movie of one run on channel 1.
class OpenedMovie {
public:
    enum class Use {
        // Opened as the window's Open opens it: locked, so a movie open
        // elsewhere is refused; a change cut short is refused until recover.
        Change,
        // For a command that changes nothing: read without a lock, so the
        // window may hold the movie, and nothing is written, not even to its
        // history; a change found unfinished is left as it is.
        Read,
    };

    // `file` as the command line named it: what the messages name.
    OpenedMovie(const CommandContext& context, const std::string& file, Use use = Use::Change);
    ~OpenedMovie();
    OpenedMovie(const OpenedMovie&) = delete;
    OpenedMovie& operator=(const OpenedMovie&) = delete;

    // False after the refusal was reported.
    bool Open();

    FileChannels channels;
    CliPrompter prompter;
    MovieSession session;

private:
    std::string m_path;
    Use m_use;
};

// The exit status of a change, undo or redo the session made or refused.
int ExitStatusOf(MovieSession::Outcome outcome);

}  // namespace plix
