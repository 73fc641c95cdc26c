/*
 * Checks where the folder for a movie's state lies and how it is made. The default base is worked
 * out under altered environment variables, the paths are compared as text from made-up file
 * identities, and the making runs on real folders below a temporary one, where a chosen file
 * operation can be made to fail.
 */
#include "history/MovieStateFolder.h"

#include "fileio/FaultSeam.h"
#include "fileio/FileChannels.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace plix {
namespace {

using testing::TempDir;

TEST(MovieStateFolder, TheDefaultBaseFollowsXdgStateHome)
{
    // The values are copied because a later setenv or unsetenv may invalidate what getenv
    // returned. From then on the pointers serve only to tell a variable that was unset from one
    // that was empty.
    const char* savedState = std::getenv("XDG_STATE_HOME");
    const std::string keptState = savedState ? savedState : "";
    const char* savedHome = std::getenv("HOME");
    const std::string keptHome = savedHome ? savedHome : "";
    ::setenv("HOME", "/home/tester", 1);

    const struct {
        const char* why;
        const char* state;  // nullptr: unset
        std::string folder;
    } cases[] = {
        {"set", "/var/state", "/var/state/plix-tindrel"},
        {"unset", nullptr, "/home/tester/.local/state/plix-tindrel"},
        {"empty", "", "/home/tester/.local/state/plix-tindrel"},
        {"relative, which the convention says to ignore", "relative/state",
         "/home/tester/.local/state/plix-tindrel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.state)
            ::setenv("XDG_STATE_HOME", c.state, 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(MovieStateFolder::DefaultBase(), c.folder);
    }

    if (savedState)
        ::setenv("XDG_STATE_HOME", keptState.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
    if (savedHome)
        ::setenv("HOME", keptHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST(MovieStateFolder, OneFolderPerFileWhateverItsSizeOrTime)
{
    // The folder's name joins the first two fields with a hyphen, so a new size or time keeps
    // 2049-1234567, while the next inode gives 2049-1234568.
    const FileIdentity movie{2049, 1234567, 80, 1'700'000'000'000'000'000};
    FileIdentity changed = movie;
    changed.size = 81;
    changed.modifiedNs += 1;
    FileIdentity other = movie;
    other.inode += 1;
    EXPECT_EQ(MovieStateFolder("/state", movie).Path(), "/state/2049-1234567");
    EXPECT_EQ(MovieStateFolder("/state", changed).Path(), "/state/2049-1234567");
    EXPECT_EQ(MovieStateFolder("/state", other).Path(), "/state/2049-1234568");
    EXPECT_EQ(MovieStateFolder("/state", movie).Entry("index.0"), "/state/2049-1234567/index.0");
}

TEST(MovieStateFolder, MakingItCreatesItsParentsAndReportsAFailedSync)
{
    const FileIdentity movie{1, 2, 0, 0};
    {
        TempDir dir;
        FileChannels channels;
        // Neither "a" nor "a/state" exists yet, so Make has to create both before the movie's own
        // folder, 1-2.
        const MovieStateFolder folder(dir.File("a/state"), movie);
        ASSERT_TRUE(folder.Make(channels));
        struct stat info {};
        ASSERT_EQ(::stat(folder.Path().c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_TRUE(folder.Make(channels)) << "an existing folder is no failure";
    }
    // The second operation is the sync of the base, which holds the new folder's name.
    TempDir dir;
    FileChannels channels;
    const MovieStateFolder folder(dir.File("state"), movie);
    // The armed error number must come back unchanged, and Fired shows that the run really reached
    // a second operation.
    channels.Faults().Arm(2, 57);
    EXPECT_EQ(folder.Make(channels).Error(), 57);
    EXPECT_TRUE(channels.Faults().Fired());
}

}  // namespace
}  // namespace plix
