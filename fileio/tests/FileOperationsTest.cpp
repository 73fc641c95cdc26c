/*
 * Exercises the FileChannels operations that cut, identify, rename, create, sync and list, against
 * real files in a temporary folder. Most tests are tables: each row prepares its own folder or
 * path, runs one operation and compares the code from CodeOf, then the state on disk is checked
 * through TempDir or direct system calls. The last test arms the fault seam of a FileChannels
 * object to show that an operation counts as a single step and leaves the disk alone when that
 * step fails.
 */
#include "fileio/FaultSeam.h"
#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

namespace plix {
namespace {

using testing::Bytes;
using testing::TempDir;
using namespace FileErrorCodes;

// Zero is free to mean success because FromErrno is tested never to return it for a system error.
constexpr int kOk = 0;

// Folds success and failure into one int, so a table row can hold either. Being a template, it
// takes a Status as well as results that carry a value, and the value is ignored.
template <typename T>
int CodeOf(const Result<T>& result)
{
    return result ? kOk : result.Error();
}

TEST(FileOperations, TruncateCutsOrExtendsTheFileOnTheChannel)
{
    // The file starts as the four bytes 0 1 2 3, so length 2 leaves 0 1, and length 6 must give 0
    // 1 2 3 0 0.
    const struct {
        const char* why;
        std::uint64_t length;
        Bytes after;
    } cases[] = {
        {"a cut drops the tail", 2, {0, 1}},
        {"a cut to nothing empties it", 0, {}},
        {"the same length changes nothing", 4, {0, 1, 2, 3}},
        {"a longer length adds zeros", 6, {0, 1, 2, 3, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const std::string path = dir.Write("four.pxr", {0, 1, 2, 3});
        FileChannels channels;
        ASSERT_TRUE(channels.OpenExclusive(1, path));
        EXPECT_TRUE(channels.Truncate(1, c.length));
        // The length is asked while the channel is still open, then the bytes are read back by
        // path after the close, so both views of the file have to agree.
        EXPECT_EQ(channels.Length(1).Value(), c.after.size());
        EXPECT_TRUE(channels.Close(1));
        EXPECT_EQ(TempDir::Read(path), c.after);
    }
}

TEST(FileOperations, TruncateRefusesAChannelWithoutAFileOrAReadOnlyOne)
{
    TempDir dir;
    const std::string path = dir.Write("four.pxr", {0, 1, 2, 3});
    FileChannels channels;
    // No channel is open yet, so all of these numbers must fail alike, whether or not they could
    // name a channel.
    for (const int bad : {0, 2, 6, -1}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(CodeOf(channels.Truncate(bad, 0)), BadChannelNumber);
    }
    ASSERT_TRUE(channels.OpenForReading(1, path));
    // The channel is open here, so the refusal must carry some other code than the one for a bad
    // channel, and the bytes must survive it.
    const Status cut = channels.Truncate(1, 0);
    EXPECT_FALSE(cut);
    EXPECT_NE(CodeOf(cut), BadChannelNumber);
    EXPECT_TRUE(channels.Close(1));
    EXPECT_EQ(TempDir::Read(path), (Bytes{0, 1, 2, 3}));
}

TEST(FileOperations, IdentityTellsFilesAndTheirStatesApart)
{
    TempDir dir;
    const std::string path = dir.Write("movie.pxr", {1, 2, 3});
    FileChannels channels;
    ASSERT_TRUE(channels.OpenExclusive(1, path));
    // This first identity is the baseline for the rest of the test: later ones are compared with
    // it after a write, a rename and a replacement.
    const Result<FileIdentity> open = channels.Identity(1);
    const Result<FileIdentity> named = channels.IdentityOf(path);
    ASSERT_TRUE(open);
    ASSERT_TRUE(named);
    EXPECT_EQ(open.Value(), named.Value()) << "the channel and its path name the same file";
    EXPECT_EQ(open.Value().size, 3u);
    struct stat info {};
    // The fields are compared with what stat reports, so the two identities above cannot merely
    // agree on the same wrong values.
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(open.Value().inode, static_cast<std::uint64_t>(info.st_ino));
    EXPECT_EQ(open.Value().device, static_cast<std::uint64_t>(info.st_dev));
    // Whole seconds times a thousand million plus the nanosecond part, in one signed 64-bit
    // number.
    EXPECT_EQ(open.Value().modifiedNs, info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec);

    // A write of the same length still moves the time (set explicitly, as a
    // coarse clock may not tick between two writes).
    ASSERT_TRUE(channels.Write(1, 0, Bytes{9}));
    // The first entry leaves the access time as it is. The second sets the modification time to
    // 1,000,000 s and 123 ns, which the identity must show as 1,000,000,000,000,123 ns.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000, 123}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const FileIdentity written = channels.Identity(1).Value();
    // SameFile holds across a change of content, while the full comparison also sees the state.
    // The one-byte write at offset 0 keeps the size at 3, so the time is what has to tell the two
    // apart.
    EXPECT_TRUE(written.SameFile(open.Value()));
    EXPECT_NE(written, open.Value());
    EXPECT_EQ(written.modifiedNs, 1'000'000'000'000'000LL + 123);

    // Moved within the file system it is the same file; a newcomer under the
    // old name is not.
    ASSERT_EQ(::rename(path.c_str(), dir.File("moved.pxr").c_str()), 0);
    EXPECT_TRUE(channels.IdentityOf(dir.File("moved.pxr")).Value().SameFile(open.Value()));
    // The old file still exists under its new name, so the file system cannot give its inode
    // number to this one. The equal name, size and content must not make them the same file.
    dir.Write("movie.pxr", {1, 2, 3});
    EXPECT_FALSE(channels.IdentityOf(path).Value().SameFile(open.Value()));
    EXPECT_TRUE(channels.Identity(1).Value().SameFile(open.Value())) << "the channel keeps its file";

    // The link's target is relative, so it is resolved from the folder that holds the link.
    ASSERT_EQ(::symlink("moved.pxr", dir.File("link").c_str()), 0);
    EXPECT_TRUE(channels.IdentityOf(dir.File("link")).Value().SameFile(open.Value())) << "links are followed";

    EXPECT_EQ(CodeOf(channels.IdentityOf(dir.File("none.pxr"))), FileNotFound);
    // The system reports ENOENT for a missing file and for a missing parent folder alike, and
    // FromErrno maps that to FileNotFound. PathNotFound here therefore needs a look at the parent
    // as well.
    EXPECT_EQ(CodeOf(channels.IdentityOf(dir.File("none/x.pxr"))), PathNotFound);
    EXPECT_EQ(CodeOf(channels.Identity(2)), BadChannelNumber);
}

// Returns the whole mode, type bits included, so callers mask it with 0777 or test it with
// S_ISDIR. After a failed stat the test is marked failed and the result is 0, which is no folder.
mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

TEST(FileOperations, MakeDirectoriesCreatesPrivateFoldersAndTheirParents)
{
    // Each make function puts in place what its row needs and returns the path to create. It runs
    // against a new folder per row, so names such as "plain" can be reused.
    const struct {
        const char* why;
        std::function<std::string(const TempDir&)> make;
        int code;
    } cases[] = {
        {"a new folder in an existing one", [](const TempDir& d) { return d.File("state"); }, kOk},
        {"missing parents are made too", [](const TempDir& d) { return d.File("a/b/c"); }, kOk},
        {"a trailing slash and doubled slashes are fine", [](const TempDir& d) { return d.File("a//b/"); },
         kOk},
        {"an existing folder is no failure",
         [](const TempDir& d) {
             EXPECT_EQ(::mkdir(d.File("there").c_str(), 0755), 0);
             return d.File("there");
         },
         kOk},
        {"a file in the folder's place is 75", [](const TempDir& d) { return d.Write("plain", {1}); },
         PathFileAccessError},
        {"a file in a parent's place is 76", [](const TempDir& d) { return d.Write("plain", {1}) + "/sub"; },
         PathNotFound},
        {"an overlong name gets its own code", [](const TempDir& d) { return d.File(std::string(300, 'n')); },
         FromErrno(ENAMETOOLONG)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const std::string path = c.make(dir);
        FileChannels channels;
        EXPECT_EQ(CodeOf(channels.MakeDirectories(path)), c.code);
        // Only a success promises a folder. In the failing rows the path may be a plain file or
        // not exist.
        if (c.code == kOk) {
            EXPECT_TRUE(S_ISDIR(ModeOf(path)));
        }
    }

    TempDir dir;
    FileChannels channels;
    // The mask is set to a known value because the result depends on it: under 022 an ordinary
    // 0777 request would give 0755, so finding 0700 shows that private permissions were asked for.
    // The mask belongs to the whole process and is put back before the modes are checked.
    const mode_t mask = ::umask(022);
    EXPECT_TRUE(channels.MakeDirectories(dir.File("x/y")));
    ::umask(mask);
    EXPECT_EQ(ModeOf(dir.File("x")) & 0777, 0700u) << "a parent made here is private as well";
    EXPECT_EQ(ModeOf(dir.File("x/y")) & 0777, 0700u);
}

TEST(FileOperations, RenameMovesFilesAndFoldersOrSaysWhyNot)
{
    // Sources that do exist carry the single byte 7, directly or in a file named "in", so the
    // check after the move can tell them from a target that was there before, which holds other
    // bytes.
    const struct {
        const char* why;
        std::function<std::string(const TempDir&)> from;  // the thing to move
        std::string to;
        int code;
    } cases[] = {
        {"a file gets a new name", [](const TempDir& d) { return d.Write("a", {7}); }, "b", kOk},
        {"a file replaces one under its new name",
         [](const TempDir& d) {
             d.Write("b", {1, 1});
             return d.Write("a", {7});
         },
         "b", kOk},
        {"a folder with its contents moves",
         [](const TempDir& d) {
             EXPECT_EQ(::mkdir(d.File("a").c_str(), 0700), 0);
             d.Write("a/in", {7});
             return d.File("a");
         },
         "b", kOk},
        {"a missing source is 53", [](const TempDir& d) { return d.File("a"); }, "b", FileNotFound},
        {"a source in a missing folder is 76", [](const TempDir& d) { return d.File("none/a"); }, "b",
         PathNotFound},
        {"a target in a missing folder is 76", [](const TempDir& d) { return d.Write("a", {7}); }, "none/b",
         PathNotFound},
        {"a folder cannot go over a file",
         [](const TempDir& d) {
             // The system refuses to rename a folder over a plain file with ENOTDIR, which is why
             // this row expects PathNotFound and not an access error.
             EXPECT_EQ(::mkdir(d.File("a").c_str(), 0700), 0);
             d.Write("b", {1});
             return d.File("a");
         },
         "b", PathNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const std::string from = c.from(dir);
        // Taken after the row's set-up and before the rename, so that it is the state a refused
        // rename must leave.
        const std::vector<std::string> before = dir.Entries();
        FileChannels channels;
        EXPECT_EQ(CodeOf(channels.Rename(from, dir.File(c.to))), c.code);
        if (c.code != kOk) {
            EXPECT_EQ(dir.Entries(), before) << "a refused rename changes nothing";
            continue;
        }
        EXPECT_NE(::access(from.c_str(), F_OK), 0);
        const std::string moved = dir.File(c.to);
        // A moved folder is judged by the file inside it, which shows that the contents came
        // along.
        const std::string content = S_ISDIR(ModeOf(moved)) ? moved + "/in" : moved;
        EXPECT_EQ(TempDir::Read(content), Bytes{7});
    }
}

TEST(FileOperations, FoldersAreSyncedAndListedOrSayWhyNot)
{
    TempDir dir;
    dir.Write("a.old", {1});
    dir.Write(".hidden", {2});
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0700), 0);
    const std::string plain = dir.Write("sub/plain", {3});
    FileChannels channels;

    EXPECT_TRUE(channels.SyncFolder(dir.Path()));
    const Result<std::vector<std::string>> listed = channels.FolderEntries(dir.Path());
    ASSERT_TRUE(listed);
    std::vector<std::string> names = listed.Value();
    // A folder is listed in no promised order, so the names are sorted before the comparison.
    // Hidden files belong to the list, "." and ".." do not, and the file inside "sub" must not
    // appear.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "a.old", "sub"}));
    EXPECT_TRUE(channels.FolderEntries(dir.File("sub/")).Value() == std::vector<std::string>{"plain"});

    // Syncing and listing must give the same code for the same bad path. A missing folder counts
    // as FileNotFound when its parent exists, and as PathNotFound when the parent is missing too.
    const struct {
        const char* why;
        std::string path;
        int code;
    } cases[] = {
        {"a missing folder is 53", dir.File("none"), FileNotFound},
        {"a folder in a missing one is 76", dir.File("none/deeper"), PathNotFound},
        {"a file is no folder", plain, PathNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CodeOf(channels.SyncFolder(c.path)), c.code);
        EXPECT_EQ(CodeOf(channels.FolderEntries(c.path)), c.code);
    }
}

TEST(FileOperations, EachNewOperationIsOneFaultSeamStepAndAFailedOneDoesNothing)
{
    // The run function performs one operation and returns its code, and unchanged looks for traces
    // on disk. Operations that only read or sync have nothing to leave behind, so theirs simply
    // returns true.
    const struct {
        const char* why;
        std::function<int(FileChannels&, const TempDir&)> run;
        std::function<bool(const TempDir&)> unchanged;
    } cases[] = {
        {"truncate", [](FileChannels& f, const TempDir&) { return CodeOf(f.Truncate(1, 1)); },
         [](const TempDir& d) {
             // A truncate to length 1 that took effect would leave only the byte 1.
             return TempDir::Read(d.File("held")) == Bytes{1, 2, 3};
         }},
        {"identity of a channel", [](FileChannels& f, const TempDir&) { return CodeOf(f.Identity(1)); },
         [](const TempDir&) { return true; }},
        {"identity of a path",
         [](FileChannels& f, const TempDir& d) { return CodeOf(f.IdentityOf(d.File("held"))); },
         [](const TempDir&) { return true; }},
        {"make directories",
         [](FileChannels& f, const TempDir& d) { return CodeOf(f.MakeDirectories(d.File("p/q"))); },
         [](const TempDir& d) { return ::access(d.File("p").c_str(), F_OK) != 0; }},
        {"rename",
         [](FileChannels& f, const TempDir& d) { return CodeOf(f.Rename(d.File("held"), d.File("moved"))); },
         [](const TempDir& d) { return ::access(d.File("moved").c_str(), F_OK) != 0; }},
        {"folder sync", [](FileChannels& f, const TempDir& d) { return CodeOf(f.SyncFolder(d.Path())); },
         [](const TempDir&) { return true; }},
        {"folder listing",
         [](FileChannels& f, const TempDir& d) { return CodeOf(f.FolderEntries(d.Path())); },
         [](const TempDir&) { return true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        for (const FaultSeam::Mode mode : {FaultSeam::Mode::Transient, FaultSeam::Mode::ShortWrite}) {
            TempDir dir;
            FileChannels channels;
            ASSERT_TRUE(channels.OpenExclusive(1, dir.Write("held", {1, 2, 3})));
            // The very next step is to fail. In Transient mode the armed code 57 comes back, while
            // ShortWrite reports DiskFull instead, even for operations that write no data.
            channels.Faults().Arm(1, 57, mode);
            EXPECT_EQ(c.run(channels, dir), mode == FaultSeam::Mode::ShortWrite ? DiskFull : 57);
            EXPECT_TRUE(c.unchanged(dir));
            // Now the second step is armed. An operation made of two steps would run into it, so
            // success with the fault still unfired shows that just one step was used, even for
            // "p/q", where two folders are made.
            channels.Faults().Arm(2, 57);
            EXPECT_EQ(c.run(channels, dir), kOk) << "the next operation is the second one";
            EXPECT_FALSE(channels.Faults().Fired());
        }
    }
}

}  // namespace
}  // namespace plix
