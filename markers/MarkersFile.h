#pragma once

#include "fileio/FileIdentity.h"
#include "fileio/Result.h"
#include "markers/MarkerLines.h"

#include <optional>
#include <string>

namespace plix {

class FileChannels;

// The small text file beside a movie, "NAME.pxr.markers", that carries its
// markers wherever the movie goes (MarkerLines' form). A movie without
// markers has none. It is read and replaced whole, on the pattern file's
// channels, which are never open while a movie changes.
namespace MarkersFile {

constexpr int kReadChannel = 2;
constexpr int kWriteChannel = 3;
// Larger than any markers a movie could sensibly hold; not read into memory.
constexpr std::uint64_t kMaxBytes = std::uint64_t{16} << 20;

std::string PathOf(const std::string& moviePath);
// The file's name as messages give it: its last part.
std::string NameOf(const std::string& path);

// What the file at `path` holds: nothing when there is no such file (asked
// outside the channels, so that a movie without markers costs no counted
// operation), a problem when it does not hold markers.
Result<std::optional<MarkerLines::Parsed>> Read(FileChannels& channels, const std::string& path);

// The identity of the file at `path` as it is now, none when there is no
// file to be seen (asked outside the channels, like Read's).
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Replaces the file at `path` with `markers` in one step (a temporary file,
// synced, renamed over it), or removes it when there are none; then syncs
// the folder, so that the new file is there after a crash.
Status Write(FileChannels& channels, const std::string& path, const MarkerSet& markers);

}  // namespace MarkersFile

}  // namespace plix
