#pragma once

#include "tests/support/MovieBytes.h"

#include <filesystem>
#include <map>
#include <string>

namespace plix::testing {

// A file under a folder as a stop left it, with its time.
struct LeftFile {
    Bytes bytes;
    std::filesystem::file_time_type time;
};
using FolderFiles = std::map<std::string, LeftFile>;

// Every file under `root`, as it is now.
FolderFiles SnapshotFolder(const std::string& root);

// Puts the files under `root` back as they were, each in place (a movie keeps
// its inode, so its state folder stays its own), and removes any other.
void RestoreFolder(const std::string& root, const FolderFiles& files);

}  // namespace plix::testing
