/*
 * Copies device, inode, size and modification time out of a stat result.
 */
#include "fileio/FileIdentity.h"

#include <sys/stat.h>

namespace plix {

FileIdentity IdentityFrom(const struct stat& info)
{
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.size = static_cast<std::uint64_t>(info.st_size);
    // 2 s and 5 ns become 2000000005; the cast makes the product 64-bit.
    identity.modifiedNs =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return identity;
}

}  // namespace plix
