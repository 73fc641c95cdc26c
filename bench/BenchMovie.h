#pragma once

#include "fileio/FileChannels.h"
#include "movie/MovieFile.h"

#include <cstdint>
#include <string>

namespace plix {

// A movie of `frames` released-button records in a fresh temp directory,
// open on channel 1; the directory goes with the object.
class BenchMovie {
public:
    explicit BenchMovie(std::int32_t frames);
    ~BenchMovie();
    BenchMovie(const BenchMovie&) = delete;
    BenchMovie& operator=(const BenchMovie&) = delete;

    // The movie's path, and a folder beside it for its undo history.
    std::string Path() const { return m_dir + "/movie.pxr"; }
    std::string HistoryFolder() const { return m_dir + "/state"; }

    FileChannels channels;
    MovieFile movie{channels};

private:
    std::string m_dir;
};

}  // namespace plix
