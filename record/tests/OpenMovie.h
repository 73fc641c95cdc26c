#pragma once

#include "fileio/FileChannels.h"
#include "record/MovieFile.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"

#include <cstddef>
#include <string>

namespace plix::testing {

// A movie file written into a fresh temp dir and opened on channel 1, as the
// file chooser leaves it.
class OpenMovie {
public:
    explicit OpenMovie(const Bytes& bytes);

    Bytes OnDisk() const { return TempDir::Read(m_path); }
    const std::string& Path() const { return m_path; }

    TempDir dir;
    FileChannels channels;
    MovieFile movie{channels};

private:
    std::string m_path;
};

}  // namespace plix::testing
