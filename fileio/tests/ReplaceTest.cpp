/*
 * Tests the replacing channel, which collects writes in a temporary file beside the target and
 * puts it under the target's name when the channel closes. The tests follow that path from
 * OpenReplacing through Write and Sync to Close, and check the target's bytes and the folder's
 * entries afterwards. They cover permissions, links, long names and injected faults, then refusals
 * by the system and a disk that is really full. Some need root or a capable file system and skip
 * themselves otherwise.
 */
#include "fileio/FaultSeam.h"
#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "fileio/tests/ForkedChild.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedUser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

namespace plix {
namespace {

using testing::Bytes;
using testing::TempDir;
using namespace FileErrorCodes;

// The old content has nine bytes and the new one eight, so new bytes written over the old file in
// place would leave a tail and be noticed.
const Bytes kOld{'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'};
const Bytes kNew{'P', 'A', 'T', 'T', 3, 0x12, 0x34, 0x56};

int CodeOf(const Status& status)
{
    return status ? 0 : status.Error();
}

// Keeps the permission bits along with set-id and sticky, and drops the file type, so results
// compare directly with octal modes.
mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(ReplacingChannel, ACompleteReplacementTakesTheOldNameAndPermissions)
{
    TempDir dir;
    const std::string target = dir.Write("pattern.pat", kOld);
    // A file newly created under the common mask 022 would have 0644, so 0640 can be told apart
    // from a default and has to come from the old file.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    FileChannels channels;
    ASSERT_TRUE(channels.OpenReplacing(3, target));
    EXPECT_EQ(channels.Length(3).Value(), 0u) << "the new file starts empty";
    EXPECT_EQ(TempDir::Read(target), kOld) << "nothing is replaced before the close";
    // Two writes of four bytes at offsets 0 and 4, so the result also shows that the pieces are
    // joined in place.
    ASSERT_TRUE(channels.Write(3, 0, Bytes(kNew.begin(), kNew.begin() + 4)));
    ASSERT_TRUE(channels.Write(3, 4, Bytes(kNew.begin() + 4, kNew.end())));
    EXPECT_TRUE(channels.Close(3));
    EXPECT_EQ(TempDir::Read(target), kNew);
    EXPECT_EQ(ModeOf(target), 0640u);
    // With the target as the only entry, the temporary file must have been renamed and not copied
    // and left.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pattern.pat"});
}

TEST(ReplacingChannel, ANewFileGetsTheUsualCreationPermissions)
{
    TempDir dir;
    // A fixed mask makes the expected mode certain: 0666 without the bits of 022 is 0644.
    const mode_t mask = ::umask(022);
    FileChannels channels;
    ASSERT_TRUE(channels.OpenReplacing(3, dir.File("fresh.pat")));
    ASSERT_TRUE(channels.Write(3, 0, kNew));
    EXPECT_TRUE(channels.Close(3));
    ::umask(mask);
    EXPECT_EQ(TempDir::Read(dir.File("fresh.pat")), kNew);
    EXPECT_EQ(ModeOf(dir.File("fresh.pat")), 0644u) << "not the private mode of a temporary file";
}

TEST(ReplacingChannel, AFailureLeavesTheOldFileAndNoTemporaryFile)
{
    // Each run function gets a channel 3 that is already open for replacing, causes one failure
    // and returns what Close says. The close has to repeat the earlier failure, because a caller
    // who checks only the close must still learn that the target was not replaced.
    const struct {
        const char* why;
        std::function<int(FileChannels&, const std::string&)> run;  // returns the close's code
        int closeCode;
    } cases[] = {
        {"a failed first write",
         [](FileChannels& c, const std::string&) {
             c.Faults().Arm(1, DiskFull);
             EXPECT_EQ(CodeOf(c.Write(3, 0, kNew)), DiskFull);
             return CodeOf(c.Close(3));
         },
         DiskFull},
        {"a failed write after good ones, even when later writes succeed",
         [](FileChannels& c, const std::string&) {
             EXPECT_TRUE(c.Write(3, 0, kNew));
             // Steps are counted from the call to Arm, so the good write before it does not use up
             // the fault.
             c.Faults().Arm(1, 101);
             EXPECT_EQ(CodeOf(c.Write(3, 8, kNew)), 101);
             // The new content is eight bytes long, so the writes at 8 and 16 would each continue
             // the file. This last one succeeds, yet the file lacks the middle piece, and the
             // close must still return 101.
             EXPECT_TRUE(c.Write(3, 16, kNew));
             return CodeOf(c.Close(3));
         },
         101},
        {"a short write",
         [](FileChannels& c, const std::string&) {
             // The armed code is 0, but a short write is reported as DiskFull whatever code was
             // armed.
             c.Faults().Arm(1, 0, FaultSeam::Mode::ShortWrite);
             EXPECT_EQ(CodeOf(c.Write(3, 0, kNew)), DiskFull);
             return CodeOf(c.Close(3));
         },
         DiskFull},
        {"a failed sync",
         [](FileChannels& c, const std::string&) {
             EXPECT_TRUE(c.Write(3, 0, kNew));
             c.Faults().Arm(1, 101);
             EXPECT_EQ(CodeOf(c.Sync(3)), 101);
             return CodeOf(c.Close(3));
         },
         101},
        {"a failed close, as for a failed rename",
         [](FileChannels& c, const std::string&) {
             EXPECT_TRUE(c.Write(3, 0, kNew));
             // Close is a seam step of its own, so a fault armed after the last write hits the
             // close itself.
             c.Faults().Arm(1, DiskFull);
             return CodeOf(c.Close(3));
         },
         DiskFull},
        {"the target acquired by another channel before the close",
         [](FileChannels& c, const std::string& target) {
             EXPECT_TRUE(c.Write(3, 0, kNew));
             // The pending replacement does not keep others from opening the target. Channel 1
             // still holds it at the close, so the conflict is found there and the replacement is
             // dropped.
             EXPECT_TRUE(c.OpenExclusive(1, target));
             return CodeOf(c.Close(3));
         },
         FileAlreadyOpen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const std::string target = dir.Write("keep.pat", kOld);
        {
            FileChannels channels;
            ASSERT_TRUE(channels.OpenReplacing(3, target));
            EXPECT_EQ(c.run(channels, target), c.closeCode);
            // A failed close frees the channel all the same, so there is nothing to close again.
            EXPECT_FALSE(channels.IsOpen(3));
        }
        EXPECT_EQ(TempDir::Read(target), kOld) << "the old file, byte for byte";
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"keep.pat"}) << "no temporary file";
    }
}

TEST(ReplacingChannel, DestroyingTheChannelsDiscardsAPendingReplacement)
{
    TempDir dir;
    const std::string target = dir.Write("keep.pat", kOld);
    {
        // No Close is called in this block. Leaving it runs the destructor, which must treat the
        // unfinished file as abandoned and not put it in place.
        FileChannels channels;
        ASSERT_TRUE(channels.OpenReplacing(3, target));
        ASSERT_TRUE(channels.Write(3, 0, kNew));
    }
    EXPECT_EQ(TempDir::Read(target), kOld);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"keep.pat"});
}

TEST(ReplacingChannel, ALinkKeepsPointingWhereItDid)
{
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("real").c_str(), 0755), 0);
    const std::string real = dir.Write("real/pattern.pat", kOld);
    ASSERT_EQ(::symlink("real/pattern.pat", dir.File("link.pat").c_str()), 0);
    // The second link makes a chain: link2.pat leads to link.pat, and that to real/pattern.pat.
    // The replacement has to follow both, as a rename onto either link would turn it into a plain
    // file.
    ASSERT_EQ(::symlink("link.pat", dir.File("link2.pat").c_str()), 0);
    FileChannels channels;
    ASSERT_TRUE(channels.OpenReplacing(3, dir.File("link2.pat")));
    ASSERT_TRUE(channels.Write(3, 0, kNew));
    ASSERT_TRUE(channels.Close(3));
    EXPECT_EQ(TempDir::Read(real), kNew);
    char pointsTo[64] = {};
    // readlink adds no terminating zero, so one byte of the zeroed buffer is kept back for it.
    ASSERT_GT(::readlink(dir.File("link.pat").c_str(), pointsTo, sizeof pointsTo - 1), 0);
    EXPECT_STREQ(pointsTo, "real/pattern.pat");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"link.pat", "link2.pat", "real"}));
}

TEST(ReplacingChannel, ALinkToAMissingFileCreatesItWhereTheLinkPoints)
{
    TempDir dir;
    ASSERT_EQ(::symlink("made.pat", dir.File("link.pat").c_str()), 0);
    FileChannels channels;
    ASSERT_TRUE(channels.OpenReplacing(3, dir.File("link.pat")));
    ASSERT_TRUE(channels.Write(3, 0, kNew));
    ASSERT_TRUE(channels.Close(3));
    EXPECT_EQ(TempDir::Read(dir.File("made.pat")), kNew);
    struct stat info {};
    // lstat describes the link itself, where stat would follow it and report the new file.
    ASSERT_EQ(::lstat(dir.File("link.pat").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// A set, so that listings compare equal in whatever order the file system returns them.
std::set<std::string> EntriesOf(const std::string& directory)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(ReplacingChannel, ANameAtTheFileSystemsLimitIsSavedThroughATemporaryBesideIt)
{
    // 255 bytes, the longest name the usual file systems allow.
    const std::string ascii = std::string(251, 'n') + ".pat";
    // 125 letters of two bytes are 250 bytes, and the five of "x.pat" make 255. That is only 130
    // characters, so a limit counted in characters would not notice the name is full.
    std::string letters;
    for (int i = 0; i < 125; ++i) letters += "\xC3\xB6";  // two bytes each
    letters += "x.pat";
    const struct {
        const char* why;
        std::string name;
        bool exists;
    } cases[] = {
        {"a new file with a 255-byte name", ascii, false},
        {"replacing a file whose name is 255 bytes of non-ASCII letters", letters, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_EQ(c.name.size(), 255u);
        TempDir dir;
        if (c.exists) dir.Write(c.name, kOld);
        FileChannels channels;
        ASSERT_EQ(CodeOf(channels.OpenReplacing(3, dir.File(c.name))), 0);
        // Looked at while the replacement is pending. The temporary name cannot be the target's
        // name with something added, as that would pass the 255 bytes.
        const std::vector<std::string> during = dir.Entries();
        // A new target does not exist until the close, so the temporary file is then the only
        // entry; with an old file there are two.
        ASSERT_EQ(during.size(), c.exists ? 2u : 1u) << "the temporary file sits in the target's folder";
        for (const std::string& entry : during) {
            if (entry != c.name) {
                EXPECT_EQ(entry.front(), '.') << "hidden from the file list: " << entry;
            }
        }
        ASSERT_TRUE(channels.Write(3, 0, kNew));
        EXPECT_TRUE(channels.Close(3));
        EXPECT_EQ(TempDir::Read(dir.File(c.name)), kNew);
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{c.name});
    }

    TempDir dir;
    FileChannels channels;
    // The name is refused at the open, before the caller has written anything, and neither a
    // channel nor a file remains.
    EXPECT_EQ(CodeOf(channels.OpenReplacing(3, dir.File(ascii + "x"))), 106)
        << "one byte more is too long for the file system";
    EXPECT_FALSE(channels.IsOpen(3));
    EXPECT_TRUE(dir.Entries().empty());
}

// The rules rename(2) applies to replacing a file, met by an ordinary user
// (the test switches from root to one): they refuse the replacement when it
// is acquired, before anything is written, and leave no temporary file.
TEST(ReplacingChannel, AReplacementTheRenameWouldRefuseIsRefusedWhenAcquired)
{
    TempDir dir;
    // The user switched to must be able to pass through this folder to reach the three inside it.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    for (const char* folder : {"sticky", "own-sticky", "closed"}) {
        ASSERT_EQ(::mkdir(dir.File(folder).c_str(), 0755), 0);
    }
    // In a sticky folder everyone may create files, but only the owner of a file, the owner of the
    // folder or a privileged process may rename over it.
    ASSERT_EQ(::chmod(dir.File("sticky").c_str(), 01777), 0);
    ASSERT_EQ(::chmod(dir.File("own-sticky").c_str(), 01777), 0);
    // Made before the switch: for the switched user, someone else's files.
    for (const char* file : {"sticky/theirs.pat", "own-sticky/theirs.pat", "closed/theirs.pat"}) {
        dir.Write(file, kOld);
        ASSERT_EQ(::chmod(dir.File(file).c_str(), 0666), 0) << "writable by all: the folder decides";
    }
    // Giving a folder away takes root. Without root the test skips further down, so the missing
    // change of owner does not matter.
    if (::geteuid() == 0) {
        const uid_t id = testing::UnprivilegedUser::kId;
        ASSERT_EQ(::chown(dir.File("own-sticky").c_str(), id, id), 0);
    }

    testing::UnprivilegedUser user;
    if (!user.SkipReason().empty()) GTEST_SKIP() << user.SkipReason();
    if (!user.Switched()) GTEST_SKIP() << "another user's file can only be made by root";
    // Written after the switch, so this file belongs to the ordinary user, unlike those made
    // above.
    dir.Write("sticky/mine.pat", kOld);

    // Both "theirs.pat" files in sticky folders have the same owner and mode, and only the
    // folder's owner differs: that turns a refusal into a success. In "closed" the folder is not
    // writable for the user, so neither an old nor a new name can be replaced or made there.
    const struct {
        const char* why;
        const char* path;
        int code;
    } cases[] = {
        {"another user's file in a sticky folder", "sticky/theirs.pat", PathFileAccessError},
        {"the user's own file in a sticky folder", "sticky/mine.pat", 0},
        {"a new file in a sticky folder", "sticky/new.pat", 0},
        {"another user's file in a sticky folder the user owns", "own-sticky/theirs.pat", 0},
        {"a file in a folder without write access", "closed/theirs.pat", PathFileAccessError},
        {"a new file in a folder without write access", "closed/new.pat", PathFileAccessError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string target = dir.File(c.path);
        const std::string folder = target.substr(0, target.rfind('/'));
        // Recorded before the open, as a successful replacement would create the file and hide the
        // difference.
        const bool existed = ::access(target.c_str(), F_OK) == 0;
        std::set<std::string> expected = EntriesOf(folder);
        // The static check needs no channel and must give the same answer as the open that
        // follows.
        EXPECT_EQ(CodeOf(FileChannels::CheckReplaceable(target)), c.code);
        FileChannels channels;
        EXPECT_EQ(CodeOf(channels.OpenReplacing(3, target)), c.code);
        if (c.code == 0) {
            EXPECT_TRUE(channels.Write(3, 0, kNew));
            EXPECT_TRUE(channels.Close(3)) << "the rename agrees";
            EXPECT_EQ(TempDir::Read(target), kNew);
            // For a replaced file the name is already in the set and this changes nothing; for a
            // new file it adds the one entry allowed to appear.
            expected.insert(target.substr(target.rfind('/') + 1));
        } else {
            EXPECT_FALSE(channels.IsOpen(3));
            if (existed) {
                EXPECT_EQ(TempDir::Read(target), kOld);
            }
        }
        EXPECT_EQ(EntriesOf(folder), expected) << "no temporary file is left";
    }
}

// Sets or clears chattr's flags; false when this process or file system cannot.
bool SetAttributeFlags(const std::string& path, int typeFlag, int flags)
{
    // The flags are set through an open descriptor, and read access is enough to get one. For a
    // folder, typeFlag adds O_DIRECTORY.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | typeFlag);
    if (fd < 0) return false;
    // The call sets the whole group of flags rather than adding to it, so passing 0 clears what an
    // earlier call set.
    const bool set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return set;
}

TEST(ReplacingChannel, AnImmutableOrAppendOnlyFileOrFolderIsRefusedWhenAcquired)
{
    // The system refuses a rename over an immutable or append-only file even for root. An
    // append-only folder accepts new names but lets none be removed, so a temporary file made
    // there could be neither renamed nor deleted.
    const struct {
        const char* why;
        const char* flagged;  // inside the temp dir
        int typeFlag;
        int flag;
    } cases[] = {
        {"an immutable file", "folder/keep.pat", 0, FS_IMMUTABLE_FL},
        {"an append-only file", "folder/keep.pat", 0, FS_APPEND_FL},
        {"a file in an append-only folder", "folder", O_DIRECTORY, FS_APPEND_FL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0755), 0);
        const std::string target = dir.Write("folder/keep.pat", kOld);
        const std::string flagged = dir.File(c.flagged);
        if (!SetAttributeFlags(flagged, c.typeFlag, c.flag))
            GTEST_SKIP() << "cannot set file attributes here: " << std::strerror(errno);
        FileChannels channels;
        // The results are only stored while the flag is set, and judged after it has been cleared.
        const int checked = CodeOf(FileChannels::CheckReplaceable(target));
        const int opened = CodeOf(channels.OpenReplacing(3, target));
        (void)channels.Close(3);
        const std::set<std::string> entries = EntriesOf(dir.File("folder"));
        // Cleared before any assertion, or the temp dir could not be removed.
        ASSERT_TRUE(SetAttributeFlags(flagged, c.typeFlag, 0));
        EXPECT_EQ(checked, PathFileAccessError);
        EXPECT_EQ(opened, PathFileAccessError);
        EXPECT_EQ(entries, std::set<std::string>{"keep.pat"}) << "no temporary file";
        EXPECT_EQ(TempDir::Read(target), kOld);
    }
}

// A real full disk: a 16 KiB tmpfs in a mount namespace of a child process,
// so nothing is left mounted whatever happens.
TEST(ReplacingChannel, ARealFullDiskIsDiskFullAndCostsNoData)
{
    TempDir dir;
    const std::string mountPoint = dir.File("small");
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);
    // A failed expectation inside the child would be lost with its process, so the body reports
    // codes and findings as text and the parent compares the whole string.
    const std::string seen = testing::RunInChild([&]() -> std::string {
        // The mounts are made private first, so that the tmpfs does not spread from the child's
        // namespace to the parent's.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=16k") != 0)
            return std::string(testing::kSkipPrefix) + "cannot mount a small tmpfs: " + std::strerror(errno);
        const std::string target = mountPoint + "/keep.pat";
        FileChannels channels;
        if (!channels.OpenExclusive(1, target) || !channels.Write(1, 0, kOld) || !channels.Close(1))
            return "set-up failed";
        // 64 KiB is four times the size of the disk, so the write must fail however much room the
        // small file takes.
        const Bytes big(64 * 1024, 0xAB);
        // An exclusive channel comes first, for contrast: its write fails with 61 but its close
        // gives 0. Deleting the big file then frees the space, so that the replacing channel
        // starts with the same room.
        std::string codes = std::to_string(CodeOf(channels.OpenExclusive(2, mountPoint + "/big.pxr")));
        codes += " " + std::to_string(CodeOf(channels.Write(2, 0, big)));
        codes += " " + std::to_string(CodeOf(channels.Close(2)));
        codes += " " + std::to_string(CodeOf(channels.Delete(mountPoint + "/big.pxr")));
        codes += " " + std::to_string(CodeOf(channels.OpenReplacing(3, target)));
        codes += " " + std::to_string(CodeOf(channels.Write(3, 0, big)));
        // Unlike the exclusive channel, this one repeats 61 at the close, since the replacement
        // did not happen.
        codes += " " + std::to_string(CodeOf(channels.Close(3)));
        const Bytes after = TempDir::Read(target);
        codes += after == kOld ? " old kept" : " old lost";
        codes += " entries:";
        for (const auto& entry : std::filesystem::directory_iterator(mountPoint))
            codes += " " + entry.path().filename().string();
        return codes;
    });
    // The child cannot skip the test itself, so it sends the prefix and the parent skips on its
    // behalf.
    if (seen.starts_with(testing::kSkipPrefix)) GTEST_SKIP() << seen;
    EXPECT_EQ(seen, "0 61 0 0 0 61 61 old kept entries: keep.pat")
        << "exclusive: open, write, close, delete; replacing: open, write, close";
}

}  // namespace
}  // namespace plix
