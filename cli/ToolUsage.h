#pragma once

#include <string>

namespace plix {

// The batch tool's usage text: what --help prints and a usage error ends with.
std::string ToolUsage();
// What a usage error of the tool's own options ends with, as a command's
// does: the usage line and where the rest is told.
std::string ShortToolUsage();

}  // namespace plix
