#pragma once

#include "cli/CliPrompter.h"
#include "cli/CommandContext.h"
#include "fileio/FileChannels.h"
#include "movie/MovieSession.h"

#include <ostream>
#include <string>

namespace plix {

// The movie of one run on channel 1, opened as the window's Open opens it.
class OpenedMovie {
public:
    // `file` as the command line named it: what the messages name.
    OpenedMovie(const CommandContext& context, const std::string& file);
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
};

// The exit status of a change, undo or redo the session made or refused.
int ExitStatusOf(MovieSession::Outcome outcome);

}  // namespace plix
