/*
 * Gives a test a directory of its own, with helpers to write, read and list files in it. The
 * constructor creates the directory and the destructor deletes it, so paths handed out by File and
 * Write are good only while the object lives. Read and TextOf are static and take full paths.
 */
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace plix::testing {

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the X's in place, so afterwards `pattern` is the real path. A TMPDIR that
    // is set but empty counts as unset.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/plix-test-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot create a temporary directory from " << pattern;
        std::abort();
    }
    m_path = pattern;
}

TempDir::~TempDir()
{
    // With an error_code, a failed removal is not thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::File(const std::string& name) const
{
    return m_path + "/" + name;
}

std::string TempDir::Write(const std::string& name, const Bytes& bytes) const
{
    const std::string path = File(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << "cannot write " << path;
    return path;
}

Bytes TempDir::Read(const std::string& path)
{
    // Read whole, not byte by byte: tests compare movies of many megabytes.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    // Opened at the end, so tellg() is the file's size.
    Bytes bytes(in.good() ? static_cast<std::size_t>(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that did not open leaves `bytes` empty and is not reported twice.
    EXPECT_TRUE(in.good() || bytes.empty()) << "cannot read " << path;
    return bytes;
}

std::string TempDir::TextOf(const std::string& path)
{
    if (!std::filesystem::exists(path)) return "";
    const Bytes bytes = Read(path);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::string> TempDir::Entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace plix::testing
