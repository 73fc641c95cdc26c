/*
 * Chooses the folder at each call; an unset, empty or relative TMPDIR gives /tmp.
 */
#include "cli/TemporaryFolder.h"

#include <cstdlib>

namespace plix {

std::string TemporaryFolder()
{
    const char* base = std::getenv("TMPDIR");
    return base && base[0] == '/' ? base : "/tmp";
}

}  // namespace plix
