#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plix {

// The limit a whole-movie read is judged by: one pass of `read` over the
// file in blocks of `blockBytes` (1 MiB, or the size the reader judged uses);
// the bytes read.
std::uint64_t ReadWhole(const std::string& path, std::size_t blockBytes = std::size_t{1} << 20);

// Asks the kernel to forget the file's cached pages (all clean once
// synced), so the next read comes from the disk.
void DropFromCache(const std::string& path);

}  // namespace plix
