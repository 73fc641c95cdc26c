#pragma once

namespace plix {

// How a file opened for use is held: a movie is changed in place, so it is
// held for reading and writing with an exclusive lock; a pattern is only
// read, so reading with a shared lock is enough and a read-only file loads.
enum class OpenAccess { ExclusiveReadWrite, SharedRead };

}  // namespace plix
