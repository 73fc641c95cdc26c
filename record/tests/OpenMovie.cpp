/*
 * Writes the given bytes into a temp file and opens it on the movie channel, reporting a failed
 * open as a test failure.
 */
#include "record/tests/OpenMovie.h"

#include <gtest/gtest.h>

namespace plix::testing {

OpenMovie::OpenMovie(const Bytes& bytes) : m_path(dir.Write("movie.pxr", bytes))
{
    const Status opened = channels.OpenExclusive(MovieFile::kChannel, m_path);
    if (!opened) ADD_FAILURE() << "cannot open " << m_path << " on channel 1: " << opened.Error();
}

}  // namespace plix::testing
