#pragma once

#include <string>

namespace plix {

// The batch tool's usage text: what --help prints and a usage error ends with.
std::string ToolUsage();

}  // namespace plix
