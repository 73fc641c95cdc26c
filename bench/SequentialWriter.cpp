// plix-bench-write FILE OFFSET COUNT: the limit the batch tool's insert is
// judged by, as a whole process: one write of COUNT bytes at OFFSET into an
// existing FILE, then a sync.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE OFFSET COUNT\n", argv[0]);
        return 2;
    }
    const off_t offset = std::strtoll(argv[2], nullptr, 10);
    const std::size_t count = std::strtoull(argv[3], nullptr, 10);
    // The bytes a "1:RA,2:B" pattern writes into every frame.
    std::vector<unsigned char> bytes;
    bytes.reserve(count);
    const unsigned char frame[] = {0xE7, 0xDF, 0xFF};
    while (bytes.size() < count)
        bytes.insert(bytes.end(), frame, frame + std::min<std::size_t>(3, count - bytes.size()));
    const int fd = ::open(argv[1], O_WRONLY);
    if (fd < 0) return 1;
    for (std::size_t done = 0; done < count;) {
        const ssize_t wrote =
            ::pwrite(fd, bytes.data() + done, count - done, offset + static_cast<off_t>(done));
        if (wrote <= 0) return 1;
        done += static_cast<std::size_t>(wrote);
    }
    return ::fsync(fd) == 0 && ::close(fd) == 0 ? 0 : 1;
}
