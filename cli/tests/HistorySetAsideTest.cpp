// What the tool says on standard error when the history it finds is set
// aside, whole or in part, and when a change it could not keep forgot the
// steps before it; each is said once, and the commands that only read move
// and say nothing.
#include "cli/tests/CliProcess.h"
#include "tests/support/HistoryFolders.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace plix::testing {
namespace {

std::string About(const std::string& file, const std::string& text)
{
    return "plix-tindrel-cli: " + file + ": " + text + "\n";
}

class HistorySetAsideTest : public ::testing::Test {
protected:
    CliRun Run(const std::vector<std::string>& arguments) { return RunCli(arguments, dir.File("state")); }
    std::string Base() const { return dir.File("state/plix-tindrel"); }

    // `count` one-frame inserts into the movie at `path`, frames 1 on.
    void Insert(const std::string& path, int count)
    {
        for (int frame = 1; frame <= count; ++frame)
            ASSERT_EQ(
                Run({"insert", path, "--start", std::to_string(frame), "--duration=1", "--hold=1:A"}).status,
                0);
    }

    TempDir dir;
};

TEST_F(HistorySetAsideTest, AMovieChangedElsewhereHasItsHistorySetAsideAndSaidOnce)
{
    const std::string path = dir.Write("run.pxr", MovieOfFrames(10));
    Insert(path, 2);
    const std::string folder = HistoryFolderOf(Base(), path);
    dir.Write("run.pxr", MovieOfFrames(12));  // in place: the same file, changed

    CliRun run = Run({"history", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "0 Opened as it was\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(::access(folder.c_str(), F_OK), 0) << "reading moves nothing";

    run = Run({"insert", path, "--start=5", "--duration=1", "--hold=1:B"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, About(path,
                             "The undo history of run.pxr was set aside: the movie was changed by another "
                             "program since its last step."));
    EXPECT_EQ(::access((folder + ".damaged-1/2.old").c_str(), F_OK), 0);

    run = Run({"undo", path});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(TempDir::Read(path), MovieOfFrames(12));
}

TEST_F(HistorySetAsideTest, ADamagedStepSetsAsideWhatCannotBeReachedAndSaysHowManyRemain)
{
    const std::string path = dir.Write("run.pxr", MovieOfFrames(10));
    Insert(path, 4);
    ASSERT_EQ(Run({"undo", path}).status, 0);
    const Bytes atStep3 = TempDir::Read(path);
    // Step 1's data file, one byte flipped: steps 2 and 3 stay undoable, step 4 redoable.
    const std::string data = HistoryFolderOf(Base(), path) + "/1.old";
    Bytes spoiled = TempDir::Read(data);
    spoiled[spoiled.size() / 2] ^= 0x01;
    ASSERT_EQ(::unlink(data.c_str()), 0);
    std::ofstream(data, std::ios::binary)
        .write(reinterpret_cast<const char*>(spoiled.data()), static_cast<std::streamsize>(spoiled.size()));

    CliRun run = Run({"undo", path});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              About(path, "Part of the undo history of run.pxr was damaged and set aside; 3 steps remain."));
    EXPECT_EQ(run.out, "Undo Insert into frames 3 to 3\n");
    run = Run({"history", path});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(WithoutTimes(run.out),
              "0 Opened as it was\n2 Insert into frames 2 to 2\n3 Insert into frames 3 to 3 (undone)\n"
              "4 Insert into frames 4 to 4 (undone)\n")
        << "each step keeps its number";
    EXPECT_EQ(Run({"undo", path}).status, 0);
    EXPECT_EQ(Run({"undo", path}).status, 1) << "nothing past the damaged step";
    EXPECT_EQ(Run({"redo", path, "--to", "3"}).status, 0);
    EXPECT_EQ(TempDir::Read(path), atStep3);
}

}  // namespace
}  // namespace plix::testing
