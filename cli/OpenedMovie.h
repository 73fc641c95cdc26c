#pragma once

#include "cli/CliPrompter.h"
#include "fileio/FileChannels.h"
#include "movie/MovieSession.h"

#include <ostream>
#include <string>

namespace plix {

// The movie of one run on channel 1, opened as the window's Open opens it.
class OpenedMovie {
public:
    OpenedMovie(std::ostream& err, const std::string& historyFolder);
    ~OpenedMovie();
    OpenedMovie(const OpenedMovie&) = delete;
    OpenedMovie& operator=(const OpenedMovie&) = delete;

    // False after the refusal was reported.
    bool Open(const std::string& path);

    FileChannels channels;
    CliPrompter prompter;
    MovieSession session;
};

// The exit status of a change, undo or redo the session made or refused.
int ExitStatusOf(MovieSession::Outcome outcome);

}  // namespace plix
