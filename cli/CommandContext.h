#pragma once

#include <ostream>
#include <string>

namespace plix {

class ChangeProgress;

// What every subcommand runs with.
struct CommandContext {
    std::ostream& out;
    std::ostream& err;
    // Where undo histories live (the window's by default).
    const std::string& historyFolder;
    // Where a changing command shows how far it has come; null when no one watches.
    ChangeProgress* progress;
};

}  // namespace plix
