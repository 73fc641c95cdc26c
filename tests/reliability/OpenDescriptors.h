#pragma once

namespace plix::testing {

// How many file descriptors this process holds, from /proc/self/fd.
int OpenDescriptors();

}  // namespace plix::testing
