// The batch tool on a real full file system (the 64 KiB tmpfs CTest mounts
// for this program): a write that fails is reported as the write error, the
// movie is settled at once, and a command says it is done only once it is.
#include "cli/tests/CliProcess.h"
#include "fileio/FileChannels.h"
#include "session/MovieMessages.h"
#include "session/tests/CutShortChange.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyFileSystem.h"

#include <gtest/gtest.h>

namespace plix::testing {
namespace {

// What the tool adds to the window's words for error 61.
constexpr char kNoSpace[] = ": no space left on device";

std::string About(const std::string& file, const std::string& text)
{
    return "plix-tindrel-cli: " + file + ": " + text + "\n";
}

class FullDiskToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!tiny.SkipReason().empty()) GTEST_SKIP() << tiny.SkipReason();
    }

    TinyFileSystem tiny;
};

// The movie is full; its history lives elsewhere, with room.
TEST_F(FullDiskToolTest, AnInsertThatCannotBeWrittenSaysSoAndLeavesTheMovieAsItWas)
{
    // 12288 bytes, three whole pages: the last record lacks its third byte,
    // and that byte would need a page the full disk does not have.
    const std::size_t length = 12288;
    const Bytes movie = MovieOfLength(length, 0x20);
    const std::string path = tiny.Write("short.pxr", movie);
    TempDir state;
    const auto run = [&](const std::vector<std::string>& arguments) {
        return RunCli(arguments, state.Path());
    };
    ASSERT_EQ(run({"insert", path, "--start=1", "--duration=2", "--hold=1:A"}).status, 0);
    const Bytes before = TempDir::Read(path);
    tiny.Fill();

    CliRun done = run({"insert", path, "--start=4075", "--duration=1", "--hold=1:A"});
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(done.err, About(path, MovieMessages::WriteFailureText(61) + kNoSpace));
    EXPECT_EQ(done.out, "");
    EXPECT_EQ(TempDir::Read(path), before);
    // Settled at once: the change that did not happen stays to be made again.
    done = run({"history", path});
    EXPECT_EQ(
        WithoutTimes(done.out),
        "0 Opened as it was\n1 Insert into frames 1 to 2\n2 Insert into frames 4075 to 4075 (undone)\n");
    EXPECT_EQ(done.err, "");

    // The next command needs no recover, even while the disk is full.
    done = run({"insert", path, "--start=3", "--duration=1", "--hold=1:B"});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(run({"undo", path}).status, 0);
    EXPECT_EQ(TempDir::Read(path), before);
    tiny.Free();
    done = run({"insert", path, "--start=4075", "--duration=1", "--hold=1:A"});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(TempDir::Read(path).size(), length + 1);
}

// The movie and its history are full: settling a change cut short needs an
// index write that fails, and recover says so until it can be made.
TEST_F(FullDiskToolTest, RecoverSucceedsOnlyOnceItSettledTheChange)
{
    struct Row {
        const char* answer;
        bool restored;
        const char* history;  // once there is room and recover settled it
    };
    const Row rows[] = {
        // The frames went back before the index write failed; recover still has
        // the change to settle, and restoring keeps it to be made again.
        {"--restore", true, "0 Opened as it was\n1 Insert into frames 1 to 4 (undone)\n"},
        {"--keep", false, "0 Opened as it was\n"},
    };
    const Bytes movie = MovieOfFrames(10);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        const std::string path = tiny.Write(std::string(row.answer + 2) + ".pxr", movie);
        Bytes left;
        {
            FileChannels channels;
            ASSERT_TRUE(channels.OpenForEditing(1, path));
            left = CutShortInsert(channels, tiny.File("state/plix-tindrel"), 1, 4, 6);
        }
        const auto run = [&](const std::vector<std::string>& arguments) {
            return RunCli(arguments, tiny.File("state"));
        };
        tiny.Fill();

        CliRun done = run({"recover", path, row.answer});
        EXPECT_EQ(done.status, 1);
        EXPECT_EQ(done.err, About(path, MovieMessages::WriteFailureText(61) + kNoSpace));
        EXPECT_EQ(done.out, "");
        EXPECT_EQ(TempDir::Read(path), row.restored ? movie : left);
        // Reading needs no room; the change is still unfinished.
        done = run({"history", path});
        EXPECT_EQ(done.status, 0) << done.err;
        EXPECT_EQ(WithoutTimes(done.out), "0 Opened as it was\n1 Insert into frames 1 to 4 (unfinished)\n");

        tiny.Free();
        done = run({"recover", path, row.answer});
        EXPECT_EQ(done.status, 0) << done.err;
        EXPECT_EQ(done.out, "");
        EXPECT_EQ(done.err, "");
        EXPECT_EQ(TempDir::Read(path), row.restored ? movie : left);
        EXPECT_EQ(WithoutTimes(run({"history", path}).out), row.history);
        EXPECT_EQ(run({"insert", path, "--start=5", "--duration=1", "--hold=1:A"}).status, 0);
    }
}

// The movie has room; the state folder, on the full file system, has none:
// the step that cannot be kept names it.
TEST_F(FullDiskToolTest, AStepAFullStateFolderCannotKeepNamesTheFolder)
{
    TempDir elsewhere;
    const Bytes movie = MovieOfFrames(10);
    const std::string path = elsewhere.Write("roomy.pxr", movie);
    tiny.Fill();
    const CliRun done =
        RunCli({"insert", path, "--start=1", "--duration=2", "--hold=1:A"}, tiny.File("state"));
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(done.err, About(path,
                              "This change cannot be kept for undo (Error 61: no space left on device in "
                              "the state folder " +
                                  tiny.File("state") +
                                  "/plix-tindrel). Change the movie anyway? No: nothing was written "
                                  "(--force changes the movie without undo)."));
    EXPECT_EQ(TempDir::Read(path), movie);
}

}  // namespace
}  // namespace plix::testing
