/*
 * Finds a movie's history folder by the file's device and inode numbers, so the path's spelling
 * does not matter, and deletes it with its set-aside copies.
 */
#include "tests/support/HistoryFolders.h"

#include <sys/stat.h>

#include <filesystem>

namespace plix::testing {

std::string HistoryFolderOf(const std::string& base, const std::string& moviePath)
{
    struct stat file {};
    if (::stat(moviePath.c_str(), &file) != 0) return {};
    return base + "/" + std::to_string(file.st_dev) + "-" + std::to_string(file.st_ino);
}

void ForgetHistory(const std::string& base, const std::string& moviePath)
{
    const std::string folder = HistoryFolderOf(base, moviePath);
    if (folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    // The dot keeps other inodes out: for folder 8-12 it matches 8-12.old but not 8-123.
    const std::string leaf = std::filesystem::path(folder).filename().string() + ".";
    for (const auto& entry : std::filesystem::directory_iterator(base, ignored))
        if (entry.path().filename().string().starts_with(leaf))
            std::filesystem::remove_all(entry.path(), ignored);
}

}  // namespace plix::testing
