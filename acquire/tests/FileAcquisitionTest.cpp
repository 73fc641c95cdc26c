/*
 * Runs acquisitions on real files in a temporary directory and checks the messages through a
 * scripted prompter. Further FileChannels objects play the part of other programs, so the tests
 * can see which holds exclude one another. The last test walks a table of failures, with a fresh
 * directory and fresh channels for each row, and compares the channel and the directory listing
 * before and after the call.
 */
#include "acquire/FileAcquisition.h"

#include "fileio/FaultSeam.h"
#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedUser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace plix {
namespace {

using testing::Bytes;
using testing::ScriptedPrompter;
using testing::TempDir;

const Bytes kOld{'P', 'A', 'T', 'T', 1, 2, 3, 4};
// Differs from kOld from the fifth byte on, so a write that got through would show when the file
// is compared with kOld.
const Bytes kNew{'P', 'A', 'T', 'T', 0, 9, 9, 9};

TEST(FileAcquisition, OtherCodesShowTheNumberWithItsSignPlace)
{
    // The blank after "#" is the place of the sign, which a positive number leaves empty.
    EXPECT_EQ(FileAcquisition::ErrorMessage(57), "Error # 57 when opening the file");
    EXPECT_EQ(FileAcquisition::ErrorMessage(1005), "Error # 1005 when opening the file");
}

TEST(FileAcquisition, OpensAnExistingFileUnchanged)
{
    TempDir dir;
    const std::string path = dir.Write("movie.pxr", kOld);
    FileChannels channels;
    ScriptedPrompter prompter;
    FileAcquisition acquisition(channels, prompter);
    EXPECT_TRUE(acquisition.Open(path, 1));
    ASSERT_TRUE(channels.IsOpen(1));
    // Twice the size of the file, so a count of 8 shows that the open neither cut the file short
    // nor made it longer.
    Bytes read(16);
    EXPECT_EQ(channels.Read(1, 0, read).Value(), kOld.size());
    EXPECT_TRUE(channels.Write(1, 4, Bytes{7})) << "held for reading and writing";

    FileChannels otherProgram;
    // Channel 1 here belongs to a separate FileChannels, so the refusal comes from the hold on the
    // file and not from a channel number in use.
    EXPECT_EQ(otherProgram.OpenExclusive(1, path).Error(), FileErrorCodes::FileAlreadyOpen)
        << "held exclusively";
    EXPECT_TRUE(channels.Close(1));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"movie.pxr"}) << "nothing else is made";
}

TEST(FileAcquisition, SharedReadHoldsTheFileBesideOtherReadersButNotWriters)
{
    TempDir dir;
    const std::string path = dir.Write("pattern.pat", kOld);
    FileChannels otherReader;
    // Stays open to the end of the test, so both acquisitions below meet this reader.
    ASSERT_TRUE(otherReader.OpenForReading(1, path));
    FileChannels channels;
    ScriptedPrompter prompter;
    FileAcquisition acquisition(channels, prompter);

    prompter.ExpectMessage("File I/O Error", "File already open");
    // The test open gets in beside the other reader; it is the second open, for editing, that is
    // refused. Channel 2 must be free again afterwards, because the shared open below uses the
    // same number.
    EXPECT_FALSE(acquisition.Open(path, 2)) << "a movie is held exclusively";
    EXPECT_TRUE(prompter.Done());

    ASSERT_TRUE(acquisition.Open(path, 2, OpenAccess::SharedRead));
    Bytes read(16);
    EXPECT_EQ(channels.Read(2, 0, read).Value(), kOld.size());
    EXPECT_FALSE(channels.Write(2, 0, kNew)) << "held for reading only";
    FileChannels otherProgram;
    EXPECT_TRUE(otherProgram.OpenForReading(1, path)) << "others may still read it";
    EXPECT_EQ(otherProgram.OpenExclusive(2, path).Error(), FileErrorCodes::FileAlreadyOpen)
        << "but not acquire it for writing";
    EXPECT_TRUE(channels.Close(2));
    EXPECT_EQ(TempDir::Read(path), kOld);
}

TEST(FileAcquisition, SharedReadOpensAReadOnlyFileOfAnotherUser)
{
    TempDir dir;
    // The other user must be able to search the directory, or even the shared read further down
    // would fail.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const std::string path = dir.Write("shared.pat", kOld);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Comes after the file is written and its mode set, as changing a mode takes the rights of the
    // owner.
    testing::UnprivilegedUser user;
    if (!user.SkipReason().empty()) GTEST_SKIP() << user.SkipReason();
    FileChannels channels;
    ScriptedPrompter prompter;
    FileAcquisition acquisition(channels, prompter);

    prompter.ExpectMessage("File I/O Error", "Path/File access error");
    // Mode 0444 lets the test open pass, so the refusal comes from the open for editing. Root
    // would not be stopped by the mode bits, hence the unprivileged user.
    EXPECT_FALSE(acquisition.Open(path, 2)) << "read-write needs write access";
    EXPECT_TRUE(prompter.Done());
    EXPECT_TRUE(acquisition.Open(path, 2, OpenAccess::SharedRead));
    EXPECT_TRUE(channels.IsOpen(2));
    EXPECT_TRUE(channels.Close(2));
}

// Each failure shows its message, returns false and leaves the channel and
// the files as they were.
TEST(FileAcquisition, AFailedOpenShowsTheMessageAndAcquiresNothing)
{
    const struct {
        const char* why;
        // May be null, which leaves the directory empty for that row.
        std::function<void(const TempDir&, FileChannels&)> setUp;
        const char* path;  // inside the temp dir
        const char* message;
    } cases[] = {
        {"a missing file", nullptr, "/none.pxr", "File not found"},
        {"a missing directory", nullptr, "/gone/a.pxr", "Path not found"},
        {"a directory", nullptr, "/", "Path/File access error"},
        {"the channel is in use by the caller",
         [](const TempDir& d, FileChannels& c) { ASSERT_TRUE(c.OpenExclusive(2, d.Write("busy.pxr", {1}))); },
         "/busy.pxr", "File already open"},
        {"the file is held by another channel",
         [](const TempDir& d, FileChannels& c) { ASSERT_TRUE(c.OpenExclusive(1, d.Write("held.pxr", {1}))); },
         "/held.pxr", "File already open"},
        {"an unnamed failure shows its number",
         [](const TempDir& d, FileChannels& c) {
             // The file has to exist so that the test open and the close succeed and the armed
             // fault falls on the third operation.
             d.Write("a.pxr", {1});
             c.Faults().Arm(3, 57);  // the exclusive open after the test open and close
         },
         "/a.pxr", "Error # 57 when opening the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        FileChannels channels;
        if (c.setUp) c.setUp(dir, channels);
        // Taken after setUp, so the files it made count as already there.
        const std::vector<std::string> before = dir.Entries();
        // True for the row where the caller has channel 2 open: the failed call must leave that
        // file open, not close it.
        const bool channel2WasOpen = channels.IsOpen(2);
        ScriptedPrompter prompter;
        prompter.ExpectMessage("File I/O Error", c.message);
        FileAcquisition acquisition(channels, prompter);
        EXPECT_FALSE(acquisition.Open(dir.Path() + c.path, 2));
        EXPECT_EQ(channels.IsOpen(2), channel2WasOpen);
        EXPECT_EQ(dir.Entries(), before);
    }
}

}  // namespace
}  // namespace plix
