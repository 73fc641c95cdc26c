/*
 * Writes one state of the movie's history to a file of its own, the movie first and its markers
 * second. ExportHistoryState checks the path and opens the replacement, then hands over to
 * WriteStateFile, which can also be entered with the channel already open. What a failure cleans
 * up depends on how far the work got: before Close the channel is discarded, after it the files
 * are deleted.
 */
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
    if (code == kCancelled) return {StateExported::Outcome::Cancelled, code};
    return {StateExported::Outcome::Failed, code};
}

bool Present(const std::string& path)
{
    struct stat info {};
    // lstat does not follow links, so a link whose target is gone still counts as present.
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

StateExported ExportHistoryState(MovieSession& session, std::uint64_t number, const std::string& path,
                                 ExistingFile existing, FileChannels& out, const ChunkDone& done)
{
    if (existing == ExistingFile::Refuse && Present(path)) return {StateExported::Outcome::Exists, 0};
    if (Status opened = out.OpenReplacing(MovieFile::kChannel, path); !opened) return Failure(opened.Error());
    return WriteStateFile(session, number, path, out, done);
}

StateExported WriteStateFile(MovieSession& session, std::uint64_t number, const std::string& path,
                             FileChannels& out, const ChunkDone& done)
{
    MovieFile target(out);
    const Result<MarkerSet> markers = session.WriteStateAt(number, target, done);
    if (!markers) {
        out.Discard(MovieFile::kChannel);
        return Failure(markers.Error());
    }
    if (Status replaced = out.Close(MovieFile::kChannel); !replaced) return Failure(replaced.Error());
    // A movie without its state's markers is not that state: both go, the
    // markers file too when only the sync of its folder failed.
    const std::string markersPath = MarkersFile::PathOf(path);
    if (Status marked = MarkersFile::Write(out, markersPath, markers.Value()); !marked) {
        // The write may have failed before any markers file came to be, leaving nothing to delete.
        if (Present(markersPath)) (void)out.Delete(markersPath);
        (void)out.Delete(path);
        return Failure(marked.Error());
    }
    return {};
}

}  // namespace plix
