#pragma once

#include "tests/support/TempDir.h"

#include <string>
#include <vector>

namespace plix::testing {

// The 64 KiB tmpfs that tests/reliability/run-on-tiny-fs.sh mounts for a
// test program (its path in PLIX_TINY_FS, in a namespace of the program's
// own), emptied when the object is made, to fill up for real.
class TinyFileSystem {
public:
    static constexpr unsigned long long kSize = 64 * 1024;

    TinyFileSystem();

    // Empty when the file system is there to use; otherwise why not.
    const std::string& SkipReason() const { return m_skipReason; }

    std::string File(const std::string& name) const { return m_dir + "/" + name; }
    // Writes `bytes` to `name` (replacing it) and returns its path.
    std::string Write(const std::string& name, const Bytes& bytes) const;
    // Names in it, sorted.
    std::vector<std::string> Entries() const;

    // Fills it to its last byte with a file of its own, "filler".
    void Fill() const;
    // Removes the filler.
    void Free() const;

private:
    std::string m_dir;
    std::string m_skipReason;
};

}  // namespace plix::testing
