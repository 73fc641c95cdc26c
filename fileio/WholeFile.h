#pragma once

#include "fileio/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace plix {

class FileChannels;

// Small files read and replaced whole on one channel: the markers beside a
// movie and the bookmarks in its state folder.
namespace WholeFile {

// Whether nothing is at `path` (asked outside the channels).
bool Missing(const std::string& path);
// The folder `path` is in.
std::string FolderOf(const std::string& path);
// The file's bytes, at most `maxBytes` + 1 of them, so that a caller can
// tell one too large without reading it all.
Result<std::string> Read(FileChannels& channels, int channel, const std::string& path,
                         std::uint64_t maxBytes);
// Replaces the file at `path` with `text` in one step (a temporary file,
// synced, renamed over it), or removes it when `text` is empty; then syncs
// the folder, so that the new file is there after a crash.
Status Replace(FileChannels& channels, int channel, const std::string& path, std::string_view text);

}  // namespace WholeFile

}  // namespace plix
