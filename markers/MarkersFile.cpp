/*
 * Finds, reads and replaces the markers file that lies beside a movie. Read and Write pass the
 * bytes through WholeFile on their own channels and leave the text form to MarkerLines, while
 * IdentityOf asks the file system directly so that MovieMarkers can notice a changed file.
 */
#include "markers/MarkersFile.h"

#include "fileio/WholeFile.h"

#include <sys/stat.h>

namespace plix::MarkersFile {

std::string PathOf(const std::string& moviePath)
{
    return moviePath + ".markers";
}

Result<std::optional<MarkerLines::Parsed>> Read(FileChannels& channels, const std::string& path)
{
    if (WholeFile::Missing(path)) return std::optional<MarkerLines::Parsed>();
    const Result<std::string> text = WholeFile::Read(channels, kReadChannel, path, kMaxBytes);
    if (!text) return FileError{text.Error()};
    // A problem rather than an error: the disk worked, so the file counts as one that does not
    // hold markers.
    if (text.Value().size() > kMaxBytes)
        return std::optional<MarkerLines::Parsed>(MarkerLines::Parsed{{}, "it is larger than 16 MiB"});
    return std::optional<MarkerLines::Parsed>(MarkerLines::Parse(text.Value()));
}

std::string NameOf(const std::string& path)
{
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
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
    return WholeFile::Replace(channels, kWriteChannel, path,
                              markers.Empty() ? "" : MarkerLines::Format(markers));
}

}  // namespace plix::MarkersFile
