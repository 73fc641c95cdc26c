#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plix::testing {

using Bytes = std::vector<std::uint8_t>;

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it
// when the object goes. Construction fails the test loudly when it cannot.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }

    // Path of `name` inside the directory.
    std::string File(const std::string& name) const;

    // Writes `bytes` to `name` (replacing it) and returns its path.
    std::string Write(const std::string& name, const Bytes& bytes) const;

    // The file's bytes; fails the test when it cannot be read.
    static Bytes Read(const std::string& path);
    // The file's text; empty when there is no file (a markers file, for no markers).
    static std::string TextOf(const std::string& path);

    // Names in the directory, sorted, without "." and "..".
    std::vector<std::string> Entries() const;

private:
    std::string m_path;
};

}  // namespace plix::testing
