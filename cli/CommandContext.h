#pragma once

#include <ostream>
#include <string>

namespace plix {

// What every subcommand runs with.
struct CommandContext {
    std::ostream& out;
    std::ostream& err;
    // Where undo histories live (the window's by default).
    const std::string& historyFolder;
};

}  // namespace plix
