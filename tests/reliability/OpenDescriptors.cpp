#include "tests/reliability/OpenDescriptors.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace plix::testing {

int OpenDescriptors()
{
    std::error_code error;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    EXPECT_FALSE(error) << "cannot list /proc/self/fd: " << error.message();
    // The listing holds a descriptor of its own while it runs.
    return count - 1;
}

}  // namespace plix::testing
