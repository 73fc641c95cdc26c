/*
 * Reads and replaces small files whole through one numbered channel that the caller picks and that
 * must hold no file on entry. A read goes open, length, read, close; a replacement goes open,
 * write, close, folder sync. Once an open has succeeded, each way out closes the channel, so the
 * caller can use it again.
 */
#include "fileio/WholeFile.h"

#include "fileio/FileChannels.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <vector>

namespace plix::WholeFile {

bool Missing(const std::string& path)
{
    struct stat info {};
    // Only ENOENT counts: a path through a regular file fails with ENOTDIR and yields false.
    return ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // "movie.pxr" gives ".", "/movie.pxr" gives "/" and "a/b.pat" gives "a".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

Result<std::string> Read(FileChannels& channels, int channel, const std::string& path, std::uint64_t maxBytes)
{
    if (Status opened = channels.OpenForReading(channel, path); !opened) return FileError{opened.Error()};
    const Result<std::uint64_t> length = channels.Length(channel);
    if (!length) {
        (void)channels.Close(channel);
        return FileError{length.Error()};
    }
    // With maxBytes 100, a file of 5000 bytes yields 101, which tells the caller that it is too
    // large.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(length.Value(), maxBytes + 1)));
    const Result<std::size_t> read = channels.Read(channel, 0, bytes);
    const Status closed = channels.Close(channel);
    if (!read) return FileError{read.Error()};
    if (!closed) return FileError{closed.Error()};
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(read.Value()));
}

Status Replace(FileChannels& channels, int channel, const std::string& path, std::string_view text)
{
    // The new name (or its removal) must be as durable as the change it goes with.
    const std::string folder = FolderOf(path);
    if (text.empty()) {
        if (Missing(path)) return Succeeded();
        if (Status removed = channels.Delete(path); !removed) return removed;
        return channels.SyncFolder(folder);
    }
    if (Status opened = channels.OpenReplacing(channel, path); !opened) return opened;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // Closing after a failed write discards the temporary file, so the old file stays; the write's
    // code is the one returned.
    if (Status written = channels.Write(channel, 0, std::span(bytes, text.size())); !written) {
        (void)channels.Close(channel);
        return written;
    }
    if (Status replaced = channels.Close(channel); !replaced) return replaced;
    return channels.SyncFolder(folder);
}

}  // namespace plix::WholeFile
