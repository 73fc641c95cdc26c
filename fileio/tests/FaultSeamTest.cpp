/*
 * Checks how faults armed on a FileChannels object surface through its ordinary operations: which
 * operation is hit, which code comes back and what is left on disk. Each test works in a fresh
 * temporary directory with its own channels. The seam counts operations from the moment of arming,
 * so the order of calls decides the outcome, and a file whose opening should not count is opened
 * before the fault is armed.
 */
#include "fileio/FaultSeam.h"

#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace plix {
namespace {

using testing::Bytes;
using testing::TempDir;

// The same five operations on an open channel, each reported by its code.
std::vector<int> RunFiveOperations(FileChannels& channels)
{
    Bytes buffer(4);
    // Generic because the operations return Results of different value types.
    const auto code = [](const auto& result) { return result ? 0 : result.Error(); };
    // A braced list is evaluated left to right, so a position in the vector is also the
    // operation's number for the seam: write 1, read 2, length 3, sync 4, write 5.
    return {code(channels.Write(1, 0, Bytes{1, 2, 3, 4})), code(channels.Read(1, 0, buffer)),
            code(channels.Length(1)), code(channels.Sync(1)), code(channels.Write(1, 4, Bytes{5, 6}))};
}

TEST(FaultSeam, FailsTheChosenOperationsWithTheChosenCode)
{
    const struct {
        const char* why;
        std::uint64_t nth;
        int code;
        FaultSeam::Mode mode;
        std::vector<int> codes;
    } cases[] = {
        {"transient hits only the nth operation", 2, 57, FaultSeam::Mode::Transient, {0, 57, 0, 0, 0}},
        {"1 is the very next operation", 1, 75, FaultSeam::Mode::Transient, {75, 0, 0, 0, 0}},
        {"persistent keeps failing from the nth on", 3, 76, FaultSeam::Mode::Persistent, {0, 0, 76, 76, 76}},
        {"a short write fails with 61 whatever the code",
         5,
         57,
         FaultSeam::Mode::ShortWrite,
         {0, 0, 0, 0, 61}},
        {"a short write that lands on a read fails it with 61",
         2,
         57,
         FaultSeam::Mode::ShortWrite,
         {0, 61, 0, 0, 0}},
        {"beyond the operations nothing fails", 6, 57, FaultSeam::Mode::Persistent, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        FileChannels channels;
        // Opened before arming, or the open itself would be operation 1 and every expected code
        // would move by one place.
        ASSERT_TRUE(channels.OpenExclusive(1, dir.File("seam.pxr")));
        channels.Faults().Arm(c.nth, c.code, c.mode);
        EXPECT_EQ(RunFiveOperations(channels), c.codes);
        // Five operations run, so only the row with nth 6 leaves the fault unfired.
        EXPECT_EQ(channels.Faults().Fired(), c.nth <= 5);
    }
}

TEST(FaultSeam, AShortWriteWritesPartOfItsBytes)
{
    TempDir dir;
    FileChannels channels;
    ASSERT_TRUE(channels.OpenExclusive(1, dir.File("short.pxr")));
    // The code passed is 0, yet the write must report 61: this mode brings its own code.
    channels.Faults().Arm(1, 0, FaultSeam::Mode::ShortWrite);
    const Status written = channels.Write(1, 0, Bytes{1, 2, 3, 4, 5, 6});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.Error(), FileErrorCodes::DiskFull);
    // This is no replacing channel, so closing succeeds after the failed write and what was
    // written stays in the file. The bounds below accept 1 to 5 bytes.
    ASSERT_TRUE(channels.Close(1));
    const Bytes left = TempDir::Read(dir.File("short.pxr"));
    EXPECT_GT(left.size(), 0u);
    EXPECT_LT(left.size(), 6u);
}

TEST(FaultSeam, CountsOpensClosesAndDeletesButNotClosingAnEmptyChannel)
{
    TempDir dir;
    const std::string path = dir.Write("counted.pat", {1});
    FileChannels channels;
    // No mode is given, and the default has to strike once only: the reopening after the failed
    // close must succeed.
    channels.Faults().Arm(4, 57);
    EXPECT_TRUE(channels.Close(2));                 // empty: not counted
    EXPECT_TRUE(channels.OpenForReading(2, path));  // 1
    EXPECT_TRUE(channels.Close(2));                 // 2
    EXPECT_TRUE(channels.OpenExclusive(2, path));   // 3
    EXPECT_FALSE(channels.Faults().Fired());
    const Status closed = channels.Close(2);  // 4
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.Error(), 57);
    EXPECT_FALSE(channels.IsOpen(2)) << "a failed close still frees the channel";
    EXPECT_TRUE(channels.OpenExclusive(2, path)) << "and releases the lock";
    EXPECT_TRUE(channels.Close(2));
    // Arming again starts a new count, which makes the delete operation 1.
    channels.Faults().Arm(1, 53);
    EXPECT_FALSE(channels.Delete(path));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"counted.pat"}) << "a failed delete removes nothing";
}

TEST(FaultSeam, AnInjectedOpenFailureCreatesNothing)
{
    TempDir dir;
    FileChannels channels;
    // Armed before the open, so the fault has to strike before the file is created; otherwise an
    // empty new.pxr would be left in the directory.
    channels.Faults().Arm(1, 61);
    const Status opened = channels.OpenExclusive(1, dir.File("new.pxr"));
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.Error(), 61);
    EXPECT_FALSE(channels.IsOpen(1));
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(FaultSeam, DisarmStopsAPersistentFault)
{
    TempDir dir;
    FileChannels channels;
    ASSERT_TRUE(channels.OpenExclusive(1, dir.File("seam.pxr")));
    channels.Faults().Arm(1, 75, FaultSeam::Mode::Persistent);
    EXPECT_FALSE(channels.Length(1));
    channels.Faults().Disarm();
    EXPECT_TRUE(channels.Length(1));
    EXPECT_TRUE(channels.Faults().Fired()) << "what fired stays on record";
}

}  // namespace
}  // namespace plix

namespace plix {
namespace {

TEST(FaultSeam, AChannelOfItsOwnCountsOnlyThatChannelsOperations)
{
    TempDir dir;
    FileChannels channels;
    ASSERT_TRUE(channels.OpenExclusive(1, dir.Write("one", Bytes{1, 2, 3})));
    ASSERT_TRUE(channels.OpenExclusive(2, dir.Write("two", Bytes{4, 5, 6})));
    // The last argument limits the count to channel 1: below, its read is number 1 and its first
    // length is number 2, whatever happens in between on channel 2 or on a path.
    channels.Faults().Arm(2, 57, FaultSeam::Mode::Transient, 1);
    Bytes buffer(1);
    EXPECT_TRUE(channels.Read(2, 0, buffer)) << "another channel";
    EXPECT_TRUE(channels.IdentityOf(dir.File("one"))) << "a path";
    EXPECT_TRUE(channels.Read(1, 0, buffer)) << "channel 1's first";
    EXPECT_TRUE(channels.Length(2));
    const Result<std::uint64_t> second = channels.Length(1);
    ASSERT_FALSE(second) << "channel 1's second";
    EXPECT_EQ(second.Error(), 57);
    EXPECT_TRUE(channels.Length(1)) << "transient: once only";
}

TEST(FaultSeam, AnActionRunsOnceJustBeforeTheChosenOperationWhichGoesAhead)
{
    TempDir dir;
    FileChannels channels;
    ASSERT_TRUE(channels.OpenExclusive(1, dir.Write("one", Bytes{1, 2, 3})));
    std::vector<std::uint64_t> lengthsSeen;
    // The action reads the file by path through TempDir, so it adds nothing to the count. The 3
    // original bytes and the one from the first write make the 4 it must see.
    channels.Faults().RunBefore(
        2, [&] { lengthsSeen.push_back(TempDir::Read(dir.File("one")).size()); }, 1);
    EXPECT_TRUE(channels.Write(1, 3, Bytes{4}));
    EXPECT_TRUE(lengthsSeen.empty()) << "ran before the chosen operation";
    EXPECT_TRUE(channels.Write(1, 4, Bytes{5})) << "the chosen operation goes ahead";
    EXPECT_EQ(lengthsSeen, std::vector<std::uint64_t>{4}) << "ran once, before the second write";
    EXPECT_TRUE(channels.Faults().Fired());
    EXPECT_TRUE(channels.Write(1, 5, Bytes{6}));
    EXPECT_EQ(lengthsSeen.size(), 1u) << "once only";
    EXPECT_EQ(TempDir::Read(dir.File("one")), (Bytes{1, 2, 3, 4, 5, 6}));
}

}  // namespace
}  // namespace plix
