/*
 * Builds the bytes of a movie, writes them to a file and opens it on the movie channel for a test.
 */
#include "movie/tests/OpenMovie.h"

#include <gtest/gtest.h>

namespace plix::testing {

Bytes MovieBytes(std::size_t length)
{
    Bytes bytes(length);
    // The step of 7 makes neighbouring bytes differ; the values repeat after 256 bytes.
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const auto& signature = MovieFile::MovieSignature;
    for (std::size_t i = 0; i < signature.size() && i < length; ++i) bytes[i] = signature[i];
    return bytes;
}

OpenMovie::OpenMovie(const Bytes& bytes) : m_path(dir.Write("movie.pxr", bytes))
{
    const Status opened = channels.OpenExclusive(MovieFile::kChannel, m_path);
    if (!opened) ADD_FAILURE() << "cannot open " << m_path << " on channel 1: " << opened.Error();
}

}  // namespace plix::testing
