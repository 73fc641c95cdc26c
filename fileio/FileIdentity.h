#pragma once

#include <cstdint>

struct stat;

namespace plix {

// What tells one file, and one state of it, from another: the file itself
// (device and inode survive a rename within the file system) and its size
// and modification time (any outside write changes them).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;

    bool SameFile(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
    bool operator==(const FileIdentity&) const = default;
};

// The identity a stat() call describes.
FileIdentity IdentityFrom(const struct stat& info);

}  // namespace plix
