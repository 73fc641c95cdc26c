/*
 * Keeps the bytes and write times of a folder tree's regular files in a map by path, from which
 * the tree is later restored under the same spelling of `root`.
 */
#include "tests/support/FolderSnapshot.h"

#include "tests/support/TempDir.h"

#include <fstream>
#include <vector>

namespace plix::testing {

namespace fs = std::filesystem;

FolderFiles SnapshotFolder(const std::string& root)
{
    FolderFiles files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[entry.path().string()] = {TempDir::Read(entry.path().string()), entry.last_write_time()};
    return files;
}

void RestoreFolder(const std::string& root, const FolderFiles& files)
{
    // Collected first: removing files during the walk could upset the iterator.
    std::vector<fs::path> extra;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && !files.contains(entry.path().string())) extra.push_back(entry.path());
    for (const fs::path& path : extra) fs::remove(path);
    for (const auto& [path, left] : files) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(left.bytes.data()),
                      static_cast<std::streamsize>(left.bytes.size()));
        }
        // Set after the inner block closes the stream, whose final flush would renew the time.
        fs::last_write_time(path, left.time);
    }
}

}  // namespace plix::testing
