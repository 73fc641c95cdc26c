/*
 * Exercises FileChannels against real files, links, sockets and processes, comparing outcomes with
 * file error codes and with what is left on disk. The tests make their files in TempDir
 * directories and look at the results through TempDir or plain system calls, so a result is not
 * judged by the channels alone. Statuses are reduced to integers, which lets a table hold expected
 * codes and lets a child process pass its results back as text. Locks are probed from a second
 * channel, a second FileChannels in the same process and another process, because a lock may
 * behave differently in each.
 */
#include "fileio/FileChannels.h"

#include "fileio/FileErrorCodes.h"
#include "fileio/tests/ForkedChild.h"
#include "fileio/tests/LockingChild.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <grp.h>
#include <cstdio>
#include <cstring>
#include <functional>

namespace plix {
namespace {

using testing::Bytes;
using testing::TempDir;
using namespace FileErrorCodes;

// Stands for success beside the error codes. FromErrno cannot return it: the table's codes start
// at 53 and unlisted errors at 1000.
constexpr int kOk = 0;

int CodeOf(const Status& status)
{
    // Error() is asked for only after a failure, because std::get throws when the variant holds a
    // Success.
    return status ? kOk : status.Error();
}

Bytes ReadAll(FileChannels& channels, int channel, std::uint64_t offset, std::size_t count)
{
    // The filler 0xEE shows up in a comparison if Read counts a byte it did not fill in. Cutting
    // the buffer to the count lets a caller compare a short read directly.
    Bytes into(count, 0xEE);
    const Result<std::size_t> got = channels.Read(channel, offset, into);
    // A failed read is recorded as a test failure, yet the helper goes on and returns an empty
    // buffer, so a caller that expects no bytes cannot mistake the failure for a pass.
    EXPECT_TRUE(got) << "read failed with " << (got ? 0 : got.Error());
    into.resize(got ? got.Value() : 0);
    return into;
}

// Returns void because the ASSERT macros leave a function with a plain return. Such a failure ends
// this helper, not the test that called it.
void MakeSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be strictly shorter than sun_path, since strcpy also writes the terminating
    // zero byte. That array holds only about a hundred bytes, so a long temporary directory name
    // can fail here.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);  // the socket file stays behind
}

// Each path is made in a fresh directory; 0 means the operation succeeds.
struct PathCase {
    const char* why;
    std::function<std::string(const TempDir&)> make;
    // Expected codes for OpenForReading, OpenExclusive and OpenReplacing. They differ where
    // nothing is there yet: reading a missing file gives 53, while the other two may start a new
    // one.
    int readCode;
    int exclusiveCode;
    int replaceCode;
};

TEST(FileChannels, OpeningStrangeOrMissingPathsFailsWithItsCode)
{
    // A FIFO must be refused at once; if an open blocked, this ends the run.
    ::alarm(20);
    const PathCase cases[] = {
        {"a missing file is 53, not the directory's 76", [](const TempDir& d) { return d.File("none.pxr"); },
         FileNotFound, kOk, kOk},
        {"a missing directory component is 76",
         [](const TempDir& d) { return d.File("no such dir/movie.pxr"); }, PathNotFound, PathNotFound,
         PathNotFound},
        {"a regular file used as a directory is 76",
         [](const TempDir& d) { return d.Write("plain", {1}) + "/movie.pxr"; }, PathNotFound, PathNotFound,
         PathNotFound},
        {"a directory is no file: 75", [](const TempDir& d) { return d.Path(); }, PathFileAccessError,
         PathFileAccessError, PathFileAccessError},
        {"a FIFO is refused without waiting for a writer: 75",
         [](const TempDir& d) {
             const std::string path = d.File("fifo");
             // EXPECT rather than ASSERT, since a fatal macro's bare return does not compile in a
             // lambda that returns a string.
             EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
             return path;
         },
         PathFileAccessError, PathFileAccessError, PathFileAccessError},
        {"a socket is refused: 75",
         [](const TempDir& d) {
             const std::string path = d.File("sock");
             MakeSocket(path);
             return path;
         },
         PathFileAccessError, PathFileAccessError, PathFileAccessError},
        {"a device is refused, even one that takes writes: 75", [](const TempDir&) { return "/dev/full"; },
         PathFileAccessError, PathFileAccessError, PathFileAccessError},
        {"a dangling link reads as a missing file",
         [](const TempDir& d) {
             const std::string path = d.File("dangling");
             // The target is relative, so it names gone.pxr beside the link, which does not exist.
             EXPECT_EQ(::symlink("gone.pxr", path.c_str()), 0);
             return path;
         },
         FileNotFound, kOk, kOk},
        {"a link loop gets its own code, none of the five",
         [](const TempDir& d) {
             // a leads to b and b back to a, so following either never ends; the system gives up
             // with ELOOP, which the table turns into 105.
             EXPECT_EQ(::symlink("b", d.File("a").c_str()), 0);
             EXPECT_EQ(::symlink("a", d.File("b").c_str()), 0);
             return d.File("a");
         },
         FromErrno(ELOOP), FromErrno(ELOOP), FromErrno(ELOOP)},
        {"an overlong name gets its own code", [](const TempDir& d) { return d.File(std::string(300, 'n')); },
         FromErrno(ENAMETOOLONG), FromErrno(ENAMETOOLONG), FromErrno(ENAMETOOLONG)},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Pairs the row's expected code with the open it belongs to; the loop below compares
        // operations[op].first with the code that operations[op].second returns.
        const std::pair<int, std::function<Status(FileChannels&, const std::string&)>> operations[] = {
            {c.readCode, [](FileChannels& f, const std::string& p) { return f.OpenForReading(2, p); }},
            {c.exclusiveCode, [](FileChannels& f, const std::string& p) { return f.OpenExclusive(2, p); }},
            {c.replaceCode, [](FileChannels& f, const std::string& p) { return f.OpenReplacing(2, p); }},
        };
        for (std::size_t op = 0; op < std::size(operations); ++op) {
            SCOPED_TRACE(op == 0 ? "open for reading" : op == 1 ? "open exclusive" : "open replacing");
            // A new directory for each operation keeps them apart: OpenExclusive creates a missing
            // file, and the next operation would no longer find the path missing. The channels are
            // declared after the directory and so are destroyed before it.
            TempDir dir;
            const std::string path = c.make(dir);
            FileChannels channels;
            EXPECT_EQ(CodeOf(operations[op].second(channels, path)), operations[op].first);
            // A refused open must leave the channel empty; a successful one, a pending replacement
            // included, must show as open.
            EXPECT_EQ(channels.IsOpen(2), operations[op].first == kOk);
        }
    }
    ::alarm(0);
}

TEST(FileChannels, DeleteReportsWhyItCouldNot)
{
    const struct {
        const char* why;
        std::function<std::string(const TempDir&)> make;
        int code;
    } cases[] = {
        {"a file is removed",
         [](const TempDir& d) {
             return d.Write("old.pat", {1, 2});
         },
         kOk},
        {"a missing file is 53", [](const TempDir& d) { return d.File("none.pat"); }, FileNotFound},
        {"a missing directory is 76", [](const TempDir& d) { return d.File("none/x.pat"); }, PathNotFound},
        {"a directory is not removed: 75",
         [](const TempDir& d) {
             EXPECT_EQ(::mkdir(d.File("sub").c_str(), 0700), 0);
             return d.File("sub");
         },
         PathFileAccessError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const std::string path = c.make(dir);
        struct stat info {};
        // Recorded before the delete, because a path that was missing from the start must not be
        // expected to exist after its 53. lstat looks at the entry itself and follows no link.
        const bool existed = ::lstat(path.c_str(), &info) == 0;
        FileChannels channels;
        EXPECT_EQ(CodeOf(channels.Delete(path)), c.code);
        // The entry must remain only if it was there and the delete failed. For the removed file
        // that is true && false, for the missing one false && true, and for the directory true &&
        // true.
        EXPECT_EQ(::lstat(path.c_str(), &info) == 0, existed && c.code != kOk);
    }
}

// The history's folders set aside are emptied file by file first: a folder
// still holding anything stays, whatever it holds.
TEST(FileChannels, RemoveFolderTakesOnlyAnEmptyFolder)
{
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("empty").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir.File("full").c_str(), 0700), 0);
    dir.Write("full/1.old", {1});
    const std::string file = dir.Write("file.pat", {2});
    FileChannels channels;
    EXPECT_EQ(CodeOf(channels.RemoveFolder(dir.File("empty"))), kOk);
    // Only the refusal is checked here, not its code: a folder with something in it and a regular
    // file fail for different reasons.
    EXPECT_NE(CodeOf(channels.RemoveFolder(dir.File("full"))), kOk);
    EXPECT_NE(CodeOf(channels.RemoveFolder(file)), kOk);
    // The second removal of the same folder must come after the first: its 53 shows that the first
    // one took effect.
    EXPECT_EQ(CodeOf(channels.RemoveFolder(dir.File("empty"))), FileNotFound);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"file.pat", "full"}));
    EXPECT_EQ(TempDir::Read(dir.File("full/1.old")), Bytes{1});
}

TEST(FileChannels, ReadsPastTheEndReturnWhatThereIs)
{
    // On ten bytes, 8 bytes asked at offset 6 run over the end and give 4, offsets 10 and 1000
    // give none, and 3 bytes at offset 2 come back in full. The full read is last, so it also
    // shows that reads past the end leave the channel usable.
    TempDir dir;
    const std::string path = dir.Write("ten.pxr", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    FileChannels channels;
    ASSERT_TRUE(channels.OpenExclusive(1, path));
    EXPECT_EQ(ReadAll(channels, 1, 6, 8), (Bytes{6, 7, 8, 9}));
    EXPECT_EQ(ReadAll(channels, 1, 10, 3), Bytes{});
    EXPECT_EQ(ReadAll(channels, 1, 1000, 3), Bytes{});
    EXPECT_EQ(ReadAll(channels, 1, 2, 3), (Bytes{2, 3, 4}));
}

TEST(FileChannels, WritesReplaceBytesAndLengthenAtOrPastTheEnd)
{
    // Each row starts from the bytes 0, 1, 2, 3 in a file of its own. One byte written at offset 6
    // makes the length 7, and offsets 4 and 5, which nobody wrote, read as zero.
    const struct {
        const char* why;
        std::uint64_t offset;
        Bytes bytes;
        Bytes after;
    } cases[] = {
        {"a write inside keeps the length", 1, {9, 9}, {0, 9, 9, 3}},
        {"a write at the end appends", 4, {7}, {0, 1, 2, 3, 7}},
        {"a write past the end leaves a zero gap", 6, {7}, {0, 1, 2, 3, 0, 0, 7}},
        {"a write across the end lengthens", 3, {8, 8}, {0, 1, 2, 8, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const std::string path = dir.Write("four.pxr", {0, 1, 2, 3});
        FileChannels channels;
        ASSERT_TRUE(channels.OpenExclusive(3, path));
        EXPECT_TRUE(channels.Write(3, c.offset, c.bytes));
        // Asked before Sync and Close, so the growth must be visible while the channel is still
        // open.
        const Result<std::uint64_t> length = channels.Length(3);
        ASSERT_TRUE(length);
        EXPECT_EQ(length.Value(), c.after.size());
        EXPECT_TRUE(channels.Sync(3));
        EXPECT_TRUE(channels.Close(3));
        EXPECT_EQ(TempDir::Read(path), c.after);
    }
}

TEST(FileChannels, OpeningNeverChangesAFileAndCreatesAMissingOneEmpty)
{
    TempDir dir;
    // Holds a zero byte and 0xFF, so handling the content as text would show up in the comparison.
    const Bytes original{'P', 'l', 'i', 'x', 0, 0xFF};
    const std::string existing = dir.Write("movie.pxr", original);
    FileChannels channels;
    ASSERT_TRUE(channels.OpenForReading(1, existing));
    EXPECT_TRUE(channels.Close(1));
    // OpenExclusive may create files, so this is where an open that truncates would empty an
    // existing one.
    ASSERT_TRUE(channels.OpenExclusive(1, existing));
    EXPECT_TRUE(channels.Close(1));
    EXPECT_EQ(TempDir::Read(existing), original);

    const std::string created = dir.File("new.pat");
    ASSERT_TRUE(channels.OpenExclusive(2, created));
    // Value() throws if Length failed, so the test fails in that case too.
    EXPECT_EQ(channels.Length(2).Value(), 0u);
    EXPECT_TRUE(channels.Close(2));
    EXPECT_EQ(TempDir::Read(created), Bytes{});
}

// A file the user named is changed in place, never made: a missing one, even through a link, stays missing.
TEST(FileChannels, OpeningForEditingNeverCreatesAFile)
{
    const struct {
        const char* why;
        std::function<std::string(const TempDir&)> make;
        int code;
        std::vector<std::string> entries;
    } cases[] = {
        {"a missing file", [](const TempDir& d) { return d.File("none.pxr"); }, FileNotFound, {}},
        {"a link to a missing file",
         [](const TempDir& d) {
             const std::string path = d.File("link.pxr");
             EXPECT_EQ(::symlink("gone.pxr", path.c_str()), 0);
             return path;
         },
         FileNotFound,
         {"link.pxr"}},
        {"a missing folder", [](const TempDir& d) { return d.File("gone/movie.pxr"); }, PathNotFound, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const std::string path = c.make(dir);
        FileChannels channels;
        EXPECT_EQ(CodeOf(channels.OpenForEditing(1, path)), c.code);
        EXPECT_FALSE(channels.IsOpen(1));
        // For the link row only link.pxr may be listed; a gone.pxr created through the link would
        // appear here.
        EXPECT_EQ(dir.Entries(), c.entries);
    }

    // An existing file is held for reading and writing, exclusively, and left as it was.
    TempDir dir;
    const Bytes original{'P', 'l', 'i', 'x', 0, 0xFF};
    const std::string path = dir.Write("movie.pxr", original);
    FileChannels channels;
    ASSERT_TRUE(channels.OpenForEditing(1, path));
    // A second table in the same process acts as the other program; its open must meet the lock
    // that the first one holds.
    FileChannels otherProgram;
    EXPECT_EQ(CodeOf(otherProgram.OpenForEditing(1, path)), FileAlreadyOpen);
    // Offset 4 holds the zero byte, so that byte alone becomes 7 and the length stays 6.
    EXPECT_TRUE(channels.Write(1, 4, Bytes{7}));
    EXPECT_TRUE(channels.Close(1));
    EXPECT_EQ(TempDir::Read(path), (Bytes{'P', 'l', 'i', 'x', 7, 0xFF}));
}

TEST(FileChannels, ChannelTableRefusesMisuseAndChangesNothing)
{
    TempDir dir;
    const std::string first = dir.Write("first.pxr", {1});
    const std::string second = dir.File("second.pat");
    FileChannels channels;
    ASSERT_TRUE(channels.OpenExclusive(1, first));

    // Channel 1 already holds first.pxr, so all three opens are refused with 55, whichever path
    // they name. second.pat does not exist beforehand, which lets the listing below show whether a
    // refused open created it.
    EXPECT_EQ(CodeOf(channels.OpenExclusive(1, second)), FileAlreadyOpen);
    EXPECT_EQ(CodeOf(channels.OpenReplacing(1, second)), FileAlreadyOpen);
    EXPECT_EQ(CodeOf(channels.OpenForReading(1, first)), FileAlreadyOpen);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"first.pxr"}) << "a refused open must create nothing";
    EXPECT_EQ(ReadAll(channels, 1, 0, 4), Bytes{1}) << "the held channel still works";

    // 0 and 6 lie just outside 1..5. Opening and writing give 100 there, but Close succeeds, as it
    // does for an empty channel.
    for (const int bad : {0, 6, -1}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(CodeOf(channels.OpenExclusive(bad, second)), BadChannelNumber);
        EXPECT_EQ(CodeOf(channels.Write(bad, 0, Bytes{1})), BadChannelNumber);
        EXPECT_TRUE(channels.Close(bad));
    }
    EXPECT_EQ(CodeOf(channels.Write(2, 0, Bytes{1})), BadChannelNumber) << "channel 2 holds nothing";
    EXPECT_TRUE(channels.Close(2)) << "closing an empty channel does nothing";
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"first.pxr"});
}

TEST(FileChannels, AFileHeldByOneChannelCannotBeAcquiredByAnother)
{
    TempDir dir;
    const std::string path = dir.Write("movie.pxr", {1, 2, 3});
    // Both links reach the same inode under other names, so a lock tied to the name instead of the
    // file would let them through.
    ASSERT_EQ(::symlink("movie.pxr", dir.File("link.pxr").c_str()), 0);
    ASSERT_EQ(::link(path.c_str(), dir.File("hard.pxr").c_str()), 0);
    FileChannels channels;
    FileChannels otherTable;
    ASSERT_TRUE(channels.OpenExclusive(1, path));

    // Each attempt must fail and leave its channel empty, which is why channels 2 and 3 can serve
    // several rows and channel 2 is free for the open at the end.
    const struct {
        const char* why;
        std::function<Status()> attempt;
    } cases[] = {
        {"the same name on another channel", [&] { return channels.OpenExclusive(2, path); }},
        {"a read of the held file", [&] { return channels.OpenForReading(2, path); }},
        {"a symbolic link to it", [&] { return channels.OpenExclusive(3, dir.File("link.pxr")); }},
        {"a hard link to it", [&] { return channels.OpenExclusive(3, dir.File("hard.pxr")); }},
        {"a second channel table in this process", [&] { return otherTable.OpenExclusive(1, path); }},
        {"a replacement of it", [&] { return channels.OpenReplacing(2, path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CodeOf(c.attempt()), FileAlreadyOpen);
    }
    EXPECT_EQ(TempDir::Read(path), (Bytes{1, 2, 3}));

    EXPECT_TRUE(channels.Close(1));
    EXPECT_TRUE(channels.OpenExclusive(2, path)) << "closing must release the lock";
}

TEST(FileChannels, ClosingAnotherDescriptorOfTheFileKeepsTheLock)
{
    // A classic process lock would vanish here, when the test read closes.
    TempDir dir;
    const std::string path = dir.Write("movie.pxr", {1});
    FileChannels channels;
    ASSERT_TRUE(channels.OpenExclusive(1, path));
    // POSIX record locks belong to the process and vanish when it closes any descriptor of the
    // file; this read outside the channels provides such a close.
    EXPECT_EQ(TempDir::Read(path), Bytes{1});
    // A process does not conflict with its own POSIX record locks, so only another process can
    // tell whether a lock of that kind is still there.
    const std::string seen = testing::RunInChild([&] {
        FileChannels other;
        return std::to_string(CodeOf(other.OpenExclusive(1, path)));
    });
    EXPECT_EQ(seen, "55");
}

TEST(FileChannels, AnotherProcessCannotAcquireAHeldFile)
{
    TempDir dir;
    const std::string path = dir.Write("movie.pxr", {1});
    FileChannels channels;
    ASSERT_TRUE(channels.OpenExclusive(1, path));
    // The child uses its own FileChannels and a different channel for each open, so a 55 comes
    // from the lock and not from a channel in use. The codes return as one string because an
    // EXPECT failing in a child process would not be counted in this one.
    const std::string seen = testing::RunInChild([&] {
        FileChannels other;
        return std::to_string(CodeOf(other.OpenExclusive(1, path))) + " " +
               std::to_string(CodeOf(other.OpenForReading(2, path))) + " " +
               std::to_string(CodeOf(other.OpenReplacing(3, path)));
    });
    EXPECT_EQ(seen, "55 55 55");
}

TEST(FileChannels, AFileHeldByAnotherProcessIsRefusedUntilThatProcessEnds)
{
    TempDir dir;
    const std::string path = dir.Write("movie.pxr", {1});
    testing::LockingChild holder(path);
    // The child must be known to hold the lock before the open is tried, or the refusal below
    // would prove nothing.
    ASSERT_EQ(holder.AcquireCode(), 0);
    FileChannels channels;
    EXPECT_EQ(CodeOf(channels.OpenExclusive(1, path)), FileAlreadyOpen);
    // The channel must be empty after the refusal; otherwise the open after Release would meet a
    // 55 from the channel itself rather than from the lock.
    EXPECT_FALSE(channels.IsOpen(1));
    holder.Release();
    EXPECT_TRUE(channels.OpenExclusive(1, path));
}

// Channels that only look read a file another process holds, and neither
// keep that process from changing it nor change a thing themselves.
TEST(FileChannels, ChannelsThatOnlyLookReadAHeldFileAndChangeNothing)
{
    TempDir dir;
    const std::string path = dir.Write("movie.pxr", {1, 2, 3});
    const std::string other = dir.Write("other.pxr", {4});
    ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0700), 0);
    // The child keeps its lock until Release further down, so the looks and refusals before that
    // run while another process holds movie.pxr.
    testing::LockingChild holder(path);
    ASSERT_EQ(holder.AcquireCode(), 0);

    FileChannels looking(FileChannels::Reach::LookOnly);
    ASSERT_TRUE(looking.OpenForReading(1, path)) << "no lock asked for, so none refused";
    EXPECT_EQ(ReadAll(looking, 1, 0, 3), (Bytes{1, 2, 3}));
    // Success is checked first, since Value() throws on an error. movie.pxr is held by the child
    // and gives true; other.pxr is held by nobody and gives false.
    ASSERT_TRUE(looking.HeldElsewhere(1));
    EXPECT_TRUE(looking.HeldElsewhere(1).Value());
    ASSERT_TRUE(looking.OpenForReading(2, other));
    ASSERT_TRUE(looking.HeldElsewhere(2));
    EXPECT_FALSE(looking.HeldElsewhere(2).Value());

    // The exact code matters: a write that got as far as a descriptor opened for reading would
    // meet EBADF, which the table turns into 109, so 75 shows that the channels' reach stopped it
    // first.
    const struct {
        const char* why;
        std::function<Status()> attempt;
    } cases[] = {
        {"a write", [&] { return looking.Write(2, 0, Bytes{9}); }},
        {"a truncation", [&] { return looking.Truncate(2, 0); }},
        {"an open for editing", [&] { return looking.OpenForEditing(3, other); }},
        {"an exclusive open of a missing file",
         [&] { return looking.OpenExclusive(3, dir.File("new.pxr")); }},
        {"a replacement", [&] { return looking.OpenReplacing(3, other); }},
        {"a removal", [&] { return looking.Delete(other); }},
        {"a rename", [&] { return looking.Rename(other, dir.File("renamed.pxr")); }},
        {"a new folder", [&] { return looking.MakeDirectories(dir.File("made/deeper")); }},
        {"a folder sync", [&] { return looking.SyncFolder(dir.File("folder")); }},
        {"a folder removal", [&] { return looking.RemoveFolder(dir.File("folder")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CodeOf(c.attempt()), PathFileAccessError);
    }
    EXPECT_FALSE(looking.IsOpen(3));
    EXPECT_EQ(TempDir::Read(other), Bytes{4});
    // Neither new.pxr, renamed.pxr, made nor a leftover temporary file may appear, and the folder
    // must still be there.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"folder", "movie.pxr", "other.pxr"}));

    // The holder can still change it; an ordinary reader could not even open it.
    FileChannels reading;
    // Channels with full reach ask for a shared lock when reading, which conflicts with the lock
    // the child holds.
    EXPECT_EQ(CodeOf(reading.OpenForReading(1, path)), FileAlreadyOpen);
    holder.Release();
    FileChannels editing;
    ASSERT_TRUE(editing.OpenForEditing(1, path)) << "the looking reader holds no lock";
    ASSERT_TRUE(editing.Write(1, 0, Bytes{7}));
    // The looking channel was opened before this write and still returns the new 7, so it must
    // fetch from the file on each read instead of keeping what it read earlier.
    EXPECT_EQ(ReadAll(looking, 1, 0, 3), (Bytes{7, 2, 3}));
    EXPECT_TRUE(looking.HeldElsewhere(1).Value()) << "held by another channel table of this process";
    ASSERT_TRUE(editing.Close(1));
    // The answer follows the lock as it is now: true while the editing table holds the file, false
    // once that has closed it, with the looking channel open throughout.
    EXPECT_FALSE(looking.HeldElsewhere(1).Value());
}

TEST(FileChannels, StartedProgramsDoNotInheritChannels)
{
    TempDir dir;
    const std::string path = dir.Write("held.pxr", {1});
    FileChannels channels;
    ASSERT_TRUE(channels.OpenExclusive(1, path));
    // On Linux /proc/self resolves to whichever process looks at it, here ls, so the listing shows
    // the descriptors ls has and where each leads.
    FILE* listing = ::popen("ls -l /proc/self/fd/", "r");
    ASSERT_NE(listing, nullptr);
    std::string text;
    // A line longer than the buffer arrives in pieces that appending joins again, so the search
    // below still finds a long path whole.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, listing)) text += buffer;
    ::pclose(listing);
    // Guards against an empty pass: ls has to open the directory it lists, and the target of that
    // descriptor lies under /proc.
    EXPECT_NE(text.find("/proc/"), std::string::npos) << "the listing itself is missing";
    EXPECT_EQ(text.find(path), std::string::npos) << text;
}

TEST(FileChannels, NamesWithSpacesAndUtf8AndLinksWork)
{
    TempDir dir;
    // A hex escape swallows each hex digit that follows it. The letter v and the dot end the
    // escapes here; an a or e in their place would change the byte.
    const std::string name = "my m\xC3\xB6vie \xE2\x98\x83.pxr";
    FileChannels channels;
    ASSERT_TRUE(channels.OpenExclusive(1, dir.File(name)));
    EXPECT_TRUE(channels.Write(1, 0, Bytes{'P'}));
    EXPECT_TRUE(channels.Close(1));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{name});

    // The target is the bare name, resolved in the link's own directory. The write through the
    // link must land in the named file, at offset 1 behind the P.
    ASSERT_EQ(::symlink(name.c_str(), dir.File("link").c_str()), 0);
    ASSERT_TRUE(channels.OpenExclusive(2, dir.File("link")));
    EXPECT_TRUE(channels.Write(2, 1, Bytes{'X'}));
    EXPECT_TRUE(channels.Close(2));
    EXPECT_EQ(TempDir::Read(dir.File(name)), (Bytes{'P', 'X'}));
    struct stat info {};
    // lstat describes the link itself; stat would follow it to the file, and the check would fail.
    ASSERT_EQ(::lstat(dir.File("link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link itself stays a link";
}

TEST(FileChannels, AReadOnlyFileCannotBeAcquiredByAnUnprivilegedUser)
{
    TempDir dir;
    // The directory must be reachable, or the refusal would be the directory's.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const std::string path = dir.Write("locked.pat", {1, 2});
    // Mode 0444 lets anyone read the file, hence the 0 expected first, but grants no writing,
    // which OpenExclusive needs.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::string seen = testing::RunInChild([&]() -> std::string {
        // The groups go first, because after setuid the process no longer has the right to change
        // them. This runs in a child since root cannot be regained afterwards, and later tests
        // would have to do without it.
        if (::geteuid() == 0) {
            // Root opens anything; drop to the nobody user for this check.
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                return std::string(testing::kSkipPrefix) + "cannot drop root to uid 65534";
        }
        // Inside a chroot made under a private directory nobody else may enter,
        // the file cannot be reached at all; that would prove nothing here.
        struct stat reachable {};
        // stat needs search permission on each directory along the path, so it fails if one of
        // them keeps this user out.
        if (::stat(path.c_str(), &reachable) != 0)
            return std::string(testing::kSkipPrefix) + "the unprivileged user cannot reach " + path;
        FileChannels channels;
        // The code is kept and channel 1 closed before OpenExclusive uses it again; otherwise the
        // answer would be 55 for a busy channel instead of 75 for the missing permission.
        const int read = CodeOf(channels.OpenForReading(1, path));
        (void)channels.Close(1);
        return std::to_string(read) + " " + std::to_string(CodeOf(channels.OpenExclusive(1, path))) + " " +
               std::to_string(CodeOf(channels.OpenReplacing(2, path))) + " " +
               std::to_string(CodeOf(channels.Delete(path)));
    });
    // The child can only report that the check was impossible; the skip has to be declared in the
    // process that runs the test.
    if (seen.starts_with(testing::kSkipPrefix)) GTEST_SKIP() << seen;
    EXPECT_EQ(seen, "0 75 75 75") << "read, exclusive, replace (directory not writable), delete";
    EXPECT_EQ(TempDir::Read(path), (Bytes{1, 2}));
    // A temporary file left behind by the refused replacement would show up in this listing.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"locked.pat"});
}

}  // namespace
}  // namespace plix
