#pragma once

#include "fileio/FileIdentity.h"
#include "fileio/Result.h"

#include <string>

namespace plix {

class FileChannels;

// The folder where what the program keeps about one movie between runs
// lives (its undo history, and whatever else belongs to the file rather
// than to a path): <base>/<device>-<inode>, so it follows the movie through
// renames within its file system.
class MovieStateFolder {
public:
    // $XDG_STATE_HOME/plix-tindrel, or ~/.local/state/plix-tindrel when unset or not absolute.
    static std::string DefaultBase();

    MovieStateFolder(const std::string& base, const FileIdentity& movie);

    const std::string& Path() const { return m_path; }
    // A file or folder inside it.
    std::string Entry(const std::string& name) const { return m_path + "/" + name; }

    // Creates it (with the base and its parents) and makes its own entry
    // durable, so files later made durable inside it cannot vanish with it.
    Status Make(FileChannels& channels) const;

private:
    std::string m_base;
    std::string m_path;
};

}  // namespace plix
