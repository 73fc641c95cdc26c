#pragma once

#include "fileio/FileChannels.h"
#include "session/MovieSession.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plix {
class Prompter;
}

namespace plix::testing {

// One run of the program: its own channels and session over a state folder
// that outlives it, so that a second run on the same folder is a restart.
class SessionRun {
public:
    SessionRun(const std::string& stateFolder, Prompter& prompter,
               std::uint64_t historyLimit = HistoryStore::kDefaultLimitBytes);

    // Acquires `path` on channel 1 as the chooser does, then opens it.
    bool Open(const std::string& path);

    // The words of the step Undo and Redo would take; "" when none.
    std::string UndoWords() const;
    std::string RedoWords() const;
    // The words of every step in the history, oldest first, and the count
    // of those done: what the history says, readable when a test fails.
    std::vector<std::string> HistoryWords() const;

    FileChannels channels;
    MovieSession session;
};

}  // namespace plix::testing
