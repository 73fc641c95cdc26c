/*
 * SetAside probes numbered names in turn and renames the history folder to the first one that is
 * free.
 */
#include "history/DamagedHistory.h"

#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"

#include <cerrno>

namespace plix {

using namespace FileErrorCodes;

namespace {

constexpr int kMaxAsideNames = 1000;

}  // namespace

Status DamagedHistory::SetAside(FileChannels& channels, const std::string& folder)
{
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        const std::string aside = folder + ".damaged-" + std::to_string(n);
        const Result<FileIdentity> taken = channels.IdentityOf(aside);
        if (taken) continue;
        // Only a name known to be missing counts as free; another error leaves that open, so the
        // search stops with the folder unmoved.
        if (taken.Error() != FileNotFound) return FileError{taken.Error()};
        return channels.Rename(folder, aside);
    }
    return FileError{FromErrno(EEXIST)};
}

}  // namespace plix
