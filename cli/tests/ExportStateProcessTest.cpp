// export --step and diff --step as real processes, on a history with two
// branches: every state written byte-exact with its markers, the movie and
// its history left alone, and a file already there refused.
#include "cli/tests/CliProcess.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SameBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace plix::testing {
namespace {

// The movie and its markers file as they were at one step.
struct StateFiles {
    Bytes movie;
    std::string markers;  // empty: no markers file
};

// A tree made by the tool itself, each run a restart: 1 an insert, 2 a
// marker, 3 a deletion that moves it; back to 1, then 4 inserted frames
// (a branch beside 2 and 3) and 5 a marker. `states[n]` is step n's.
class ExportStateProcessTest : public ::testing::Test {
protected:
    CliRun Run(const std::vector<std::string>& arguments) { return RunCli(arguments, dir.File("state")); }

    void Make(const std::vector<std::string>& arguments, std::uint64_t step)
    {
        const CliRun run = Run(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        states[step] = Now();
    }
    StateFiles Now() const { return {TempDir::Read(path), TempDir::TextOf(path + ".markers")}; }

    void SetUp() override
    {
        path = dir.Write("tree.pxr", MovieOfNumberedFrames(30));
        states[0] = Now();
        Make({"insert", path, "--start=2", "--duration=2", "--hold=1:A"}, 1);
        Make({"mark", path, "--frame=9", "--note=boss"}, 2);
        Make({"delete-frames", path, "--start=3", "--duration=4"}, 3);
        ASSERT_EQ(Run({"undo", path, "--to=1"}).status, 0);
        Make({"insert-frames", path, "--at=5", "--count=3"}, 4);
        Make({"mark", path, "--frame=20", "--note=door"}, 5);
        history = Run({"history", path}).out;
    }

    TempDir dir;
    std::string path;
    std::map<std::uint64_t, StateFiles> states;
    std::string history;
};

TEST_F(ExportStateProcessTest, EveryStepOfEveryBranchIsWrittenAsItWasWithItsMarkers)
{
    // From the tip of one branch and from the other's: the walk is not always the same.
    for (const char* at : {"5", "3"}) {
        ASSERT_EQ(Run({"goto", path, at}).status, 0);
        const StateFiles before = Now();
        const std::string listed = Run({"history", path}).out;
        for (const auto& [step, expected] : states) {
            SCOPED_TRACE("at " + std::string(at) + ", step " + std::to_string(step));
            const std::string out = dir.File("step" + std::to_string(step) + "from" + at + ".pxr");
            const CliRun run = Run({"export", path, "--step", std::to_string(step), out});
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, "");
            EXPECT_TRUE(SameBytes(TempDir::Read(out), expected.movie));
            EXPECT_EQ(TempDir::TextOf(out + ".markers"), expected.markers);
            EXPECT_EQ(::access((out + ".markers").c_str(), F_OK) == 0, !expected.markers.empty());
        }
        EXPECT_TRUE(SameBytes(TempDir::Read(path), before.movie));
        EXPECT_EQ(TempDir::TextOf(path + ".markers"), before.markers);
        EXPECT_EQ(Run({"history", path}).out, listed);
    }
}

TEST_F(ExportStateProcessTest, AFileAlreadyThereIsLeftAloneUnlessForced)
{
    const std::string out = dir.Write("taken.pxr", Bytes{'o', 'l', 'd'});
    CliRun run = Run({"export", path, "--step=0", out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "plix-tindrel-cli: " + out + ": is there already; give --force to write over it\n");
    EXPECT_EQ(TempDir::Read(out), (Bytes{'o', 'l', 'd'}));
    run = Run({"export", path, "--step=0", out, "--force"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(SameBytes(TempDir::Read(out), states[0].movie));
}

TEST_F(ExportStateProcessTest, AStepTheHistoryDoesNotHoldOrNoneGivenIsRefused)
{
    const std::string out = dir.File("none.pxr");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"export", path, "--step=6", out}, 1, "plix-tindrel-cli: " + path + ": the history has no step 6\n"},
        {{"export", path, out}, 2, ""},
        {{"export", path, "--step=x", out}, 2, ""},
    };
    for (const Case& c : cases) {
        const CliRun run = Run(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (!c.err.empty()) {
            EXPECT_EQ(run.err, c.err);
        }
        EXPECT_NE(::access(out.c_str(), F_OK), 0);
    }
}

TEST_F(ExportStateProcessTest, DiffWithAStepComparesTheMovieWithThatStateAsWithItsExport)
{
    const std::string out = dir.File("two.pxr");
    ASSERT_EQ(Run({"export", path, "--step=2", out}).status, 0);
    for (const std::vector<std::string>& form :
         {std::vector<std::string>{}, {"--summary"}, {"--json"}, {"--by-frame"}, {"--from=4", "--count=9"}}) {
        std::vector<std::string> withStep = {"diff", path, "--step=2"};
        std::vector<std::string> withFile = {"diff", path, out};
        withStep.insert(withStep.end(), form.begin(), form.end());
        withFile.insert(withFile.end(), form.begin(), form.end());
        const CliRun step = Run(withStep);
        const CliRun file = Run(withFile);
        EXPECT_EQ(step.status, 1) << step.err;
        EXPECT_EQ(step.out, file.out);
        EXPECT_FALSE(step.out.empty());
    }
    EXPECT_EQ(Run({"diff", path, "--step=5"}).status, 0);
    // The state is read from $TMPDIR and nothing of it stays there.
    std::filesystem::create_directories(dir.File("tmp"));
    const CliRun run = RunProgram("/bin/sh",
                                  {"-c", "TMPDIR=" + dir.File("tmp") + " exec \"$0\" \"$@\"", CliPath(),
                                   "diff", path, "--step=1", "--summary"},
                                  dir.File("state"));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("tmp")));
    EXPECT_EQ(history, Run({"history", path}).out);
}

}  // namespace
}  // namespace plix::testing
