#include "session/StateExport.h"

#include "fileio/FileChannels.h"
#include "markers/MarkersFile.h"
#include "record/MovieFile.h"
#include "session/MovieSession.h"

#include <sys/stat.h>

namespace plix {
namespace {

StateExported Failure(int code)
{
    return {StateExported::Outcome::Failed, code};
}

bool Present(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

StateExported ExportHistoryState(MovieSession& session, std::uint64_t number, const std::string& path,
                                 ExistingFile existing, FileChannels& out, const ChunkDone& done)
{
    if (existing == ExistingFile::Refuse && Present(path)) return {StateExported::Outcome::Exists, 0};
    if (Status opened = out.OpenReplacing(MovieFile::kChannel, path); !opened) return Failure(opened.Error());
    MovieFile target(out);
    const Result<MarkerSet> markers = session.WriteStateAt(number, target, done);
    if (!markers) {
        out.Discard(MovieFile::kChannel);
        return Failure(markers.Error());
    }
    if (Status replaced = out.Close(MovieFile::kChannel); !replaced) return Failure(replaced.Error());
    if (Status marked = MarkersFile::Write(out, MarkersFile::PathOf(path), markers.Value()); !marked)
        return Failure(marked.Error());
    return {};
}

}  // namespace plix
