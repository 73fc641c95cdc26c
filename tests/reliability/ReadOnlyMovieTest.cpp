// A movie the user may read but not write, opened by an unprivileged user
// (CTest drops root for this program): acquiring it for writing fails, and
// the file and the window stay as they were.
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowDriver.h"
#include "tests/support/WindowState.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace plix::testing {
namespace {

TEST(ReadOnlyMovieTest, AReadOnlyMovieIsRefusedAndStaysUnchanged)
{
    if (const char* reason = std::getenv("PLIX_UNPRIVILEGED_SKIP")) GTEST_SKIP() << reason;
    if (::geteuid() == 0) GTEST_SKIP() << "running as root, who may write a read-only file";

    WindowDriver<> w;
    const Bytes movie = MovieOfLength(64 + 3 * 3, 0x20);
    const std::string path = w.dir.Write("locked.pxr", movie);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const WindowState before = w.State();

    w.prompter.ExpectMessage("File I/O Error", "Path/File access error");
    w.OpenMovieAt(path);

    EXPECT_TRUE(w.prompter.Done());
    EXPECT_FALSE(w.IsChannel1Open());
    ExpectState(before, w.State());
    EXPECT_EQ(TempDir::Read(path), movie);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
}

}  // namespace
}  // namespace plix::testing
