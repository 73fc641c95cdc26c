// The history's byte limit with branches: a change that needs room drops
// the branch off the movie's path first, says so, and keeps the path.
#include "session/MovieMessages.h"
#include "session/tests/SessionRun.h"
#include "tests/support/HistoryFolders.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace plix {
namespace {

using testing::TempDir;
using Outcome = MovieSession::Outcome;

// What each step's data file takes, by its name.
std::map<std::string, std::uintmax_t> DataFiles(const std::string& folder)
{
    std::map<std::string, std::uintmax_t> sizes;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".old") sizes[entry.path().filename().string()] = entry.file_size();
    return sizes;
}

TEST(BranchLimit, ARoomNeedingChangeDropsTheBranchOffThePathFirstAndSaysSo)
{
    TempDir dir;
    const std::string path = dir.Write("movie.pxr", testing::MovieOfNumberedFrames(3000));
    const std::string state = dir.File("state");
    const ByteSelection all{true, true, true};
    std::uintmax_t kept = 0;
    std::uintmax_t branch = 0;
    {
        // Step 1, undone; step 2 beside it, where the movie stays.
        testing::ScriptedPrompter prompter;
        testing::SessionRun run(state, prompter);
        ASSERT_TRUE(run.Open(path));
        ASSERT_EQ(run.session.Overwrite(1, 1000, FrameBytes{1, 2, 3}, all), Outcome::Done);
        ASSERT_EQ(run.session.Undo(), Outcome::Done);
        ASSERT_EQ(run.session.Overwrite(1001, 2000, FrameBytes{1, 2, 3}, all), Outcome::Done);
        const auto sizes = DataFiles(testing::HistoryFolderOf(state, path));
        ASSERT_EQ(sizes.size(), 2u);
        for (const auto& [name, size] : sizes) kept += size;
        branch = sizes.at("1.old");
    }
    // Room for a third step like them only once one of them goes.
    testing::ScriptedPrompter prompter;
    testing::SessionRun run(state, prompter, kept + branch / 2);
    ASSERT_TRUE(run.Open(path));
    prompter.ExpectMessage(MovieMessages::kHistoryTitle, MovieMessages::BranchesDroppedText(1, 1));
    ASSERT_EQ(run.session.Overwrite(2001, 3000, FrameBytes{1, 2, 3}, all), Outcome::Done);
    EXPECT_TRUE(prompter.Done());
    std::vector<std::uint64_t> numbers;
    for (const StepLink& link : run.session.HistoryLinks()) numbers.push_back(link.number);
    EXPECT_EQ(numbers, (std::vector<std::uint64_t>{2, 3})) << "the path stays whole";
    EXPECT_EQ(run.session.AppliedSteps(), 2u);
}

}  // namespace
}  // namespace plix
