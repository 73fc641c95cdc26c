/*
 * Wraps a small mounted file system on which tests can run out of space for real. The constructor
 * either sets m_dir and empties that directory or leaves a skip reason. Callers must check
 * SkipReason() before using the other methods, since m_dir is empty after a skip. Fill() takes up
 * the free space and Free() gives it back.
 */
#include "tests/support/TinyFileSystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace plix::testing {

TinyFileSystem::TinyFileSystem()
{
    if (const char* reason = std::getenv("PLIX_TINY_FS_SKIP")) {
        m_skipReason = reason;
        return;
    }
    const char* dir = std::getenv("PLIX_TINY_FS");
    if (!dir) {
        m_skipReason = "no tiny file system mounted: run this program through run-on-tiny-fs.sh";
        return;
    }
    struct statvfs info {};
    // The size is checked before anything is deleted, since the loop below empties whatever
    // directory the variable names. Sixteen blocks of 4096 bytes make exactly 65536, which passes.
    if (::statvfs(dir, &info) != 0 ||
        static_cast<unsigned long long>(info.f_blocks) * info.f_frsize > kSize) {
        ADD_FAILURE() << dir << " is not the tiny file system";
        m_skipReason = "not the tiny file system";
        return;
    }
    m_dir = dir;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) std::filesystem::remove_all(entry);
}

std::string TinyFileSystem::Write(const std::string& name, const Bytes& bytes) const
{
    std::ofstream out(File(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a write refused for lack of space shows in good().
    out.close();
    EXPECT_TRUE(out.good()) << "cannot write " << name;
    return File(name);
}

std::vector<std::string> TinyFileSystem::Entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void TinyFileSystem::Fill() const
{
    const int fd = ::open(File("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // Single bytes use up whatever room a whole block did not fit into.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
    struct statvfs info {};
    ASSERT_EQ(::statvfs(m_dir.c_str(), &info), 0);
    ASSERT_EQ(info.f_bavail, 0u) << "the file system is not full";
}

void TinyFileSystem::Free() const
{
    std::filesystem::remove(File("filler"));
}

}  // namespace plix::testing
