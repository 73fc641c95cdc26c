#pragma once

#include <cstdint>
#include <string>

namespace plix {

// The limit a whole-movie read is judged by: one pass of `read` over the
// file in 1 MiB blocks; the bytes read.
std::uint64_t ReadWhole(const std::string& path);

// Asks the kernel to forget the file's cached pages (all clean once
// synced), so the next read comes from the disk.
void DropFromCache(const std::string& path);

}  // namespace plix
