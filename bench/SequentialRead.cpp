/*
 * Reads a file through once and counts its bytes, or pushes it out of the page cache, so that
 * reads can be timed warm or cold.
 */
#include "bench/SequentialRead.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace plix {

std::uint64_t ReadWhole(const std::string& path, std::size_t blockBytes)
{
    std::vector<std::uint8_t> block(blockBytes);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    std::uint64_t total = 0;
    for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;)
        total += static_cast<std::uint64_t>(got);
    ::close(fd);
    return total;
}

void DropFromCache(const std::string& path)
{
    // Read-only is enough for the sync, which goes first because dirty pages would stay cached.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

}  // namespace plix
