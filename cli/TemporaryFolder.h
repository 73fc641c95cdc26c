#pragma once

#include <string>

namespace plix {

// Where the batch tool keeps what it reads only once (standard input, a
// clip): TMPDIR when it is an absolute path, /tmp otherwise.
std::string TemporaryFolder();

}  // namespace plix
