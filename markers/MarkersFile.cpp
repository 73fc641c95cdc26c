#include "markers/MarkersFile.h"

#include "fileio/FileChannels.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

namespace plix::MarkersFile {
namespace {

bool Missing(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

Result<std::string> ReadWhole(FileChannels& channels, const std::string& path)
{
    if (Status opened = channels.OpenForReading(kReadChannel, path); !opened)
        return FileError{opened.Error()};
    const Result<std::uint64_t> length = channels.Length(kReadChannel);
    if (!length) {
        (void)channels.Close(kReadChannel);
        return FileError{length.Error()};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(length.Value(), kMaxBytes + 1)));
    const Result<std::size_t> read = channels.Read(kReadChannel, 0, bytes);
    const Status closed = channels.Close(kReadChannel);
    if (!read) return FileError{read.Error()};
    if (!closed) return FileError{closed.Error()};
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(read.Value()));
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string PathOf(const std::string& moviePath)
{
    return moviePath + ".markers";
}

Result<std::optional<MarkerLines::Parsed>> Read(FileChannels& channels, const std::string& path)
{
    if (Missing(path)) return std::optional<MarkerLines::Parsed>();
    const Result<std::string> text = ReadWhole(channels, path);
    if (!text) return FileError{text.Error()};
    if (text.Value().size() > kMaxBytes)
        return std::optional<MarkerLines::Parsed>(MarkerLines::Parsed{{}, "it is larger than 16 MiB"});
    return std::optional<MarkerLines::Parsed>(MarkerLines::Parse(text.Value()));
}

std::string NameOf(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return IdentityFrom(info);
}

Status Write(FileChannels& channels, const std::string& path, const MarkerSet& markers)
{
    // The new name (or its removal) must be as durable as the movie's change it goes with.
    const std::string folder = FolderOf(path);
    if (markers.Empty()) {
        if (Missing(path)) return Succeeded();
        if (Status removed = channels.Delete(path); !removed) return removed;
        return channels.SyncFolder(folder);
    }
    if (Status opened = channels.OpenReplacing(kWriteChannel, path); !opened) return opened;
    const std::string text = MarkerLines::Format(markers);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (Status written = channels.Write(kWriteChannel, 0, std::span(bytes, text.size())); !written) {
        (void)channels.Close(kWriteChannel);
        return written;
    }
    if (Status replaced = channels.Close(kWriteChannel); !replaced) return replaced;
    return channels.SyncFolder(folder);
}

}  // namespace plix::MarkersFile
