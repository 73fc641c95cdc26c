#pragma once

#include <cstdint>
#include <string>

namespace plix {

// The limit a whole-movie read is judged by: one pass of `read` over the
// file in 1 MiB blocks; the bytes read.
std::uint64_t ReadWhole(const std::string& path);

}  // namespace plix
