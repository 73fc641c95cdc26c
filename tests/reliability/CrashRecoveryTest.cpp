// A real crash: a second process inserting through the movie session is
// killed with SIGKILL part-way through writing the movie; the next Open of
// that movie offers to put the frames back as they were.
#include "fileio/FileChannels.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"
#include "tests/reliability/PipedProgram.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>

namespace plix::testing {
namespace {

constexpr std::array<std::uint8_t, 3> kDriverPattern{0x12, 0x34, 0x56};

std::array<std::uint8_t, 3> RecordOnDisk(const std::string& path, std::int64_t frame)
{
    std::array<std::uint8_t, 3> record{};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        // A record cut short reads as none.
        if (::pread(fd, record.data(), record.size(), 64 + 3 * (frame - 1)) !=
            static_cast<ssize_t>(record.size()))
            record = {};
        ::close(fd);
    }
    return record;
}

class CrashRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("XDG_STATE_HOME", state.Path().c_str(), 1); }

    // A sparse movie of `frames` records: the header, then a hole of zeros.
    std::string SparseMovie(std::int64_t frames)
    {
        const std::string path = dir.Write("long.pxr", MovieOfLength(64, 0x27));
        EXPECT_EQ(::truncate(path.c_str(), 64 + 3 * frames), 0);
        return path;
    }

    // Starts an insertion over the whole movie and kills it once the first
    // frame shows the new bytes; true when the last frame was still as
    // before, so the kill struck in the middle.
    bool KillMidInsert(const std::string& path, std::int64_t frames)
    {
        PipedProgram driver({PLIX_CHANGE_DRIVER_PROGRAM, path, "overwrite", "1", std::to_string(frames)});
        EXPECT_EQ(driver.ReadLine(), "changing");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (RecordOnDisk(path, 1) != kDriverPattern) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the insertion never reached the movie";
                break;
            }
        }
        driver.Kill(SIGKILL);
        return RecordOnDisk(path, frames) != kDriverPattern;
    }

    // Runs KillMidInsert on ever longer movies until one is cut in the middle.
    std::pair<std::string, std::int64_t> MovieKilledMidInsert()
    {
        for (std::int64_t frames = 4'000'000; frames <= 32'000'000; frames *= 2) {
            const std::string path = SparseMovie(frames);
            before = TempDir::Read(path);
            if (KillMidInsert(path, frames)) return {path, frames};
            // Finished before the kill: start again with no history left over.
            ::unlink(path.c_str());
        }
        ADD_FAILURE() << "every insertion finished before it could be killed";
        return {};
    }

    TempDir dir;
    TempDir state;
    Bytes before;
};

// The next run of the program opening the killed movie, answering the
// unfinished change's question with `restore`.
class ReopenedMovie {
public:
    ReopenedMovie(const std::string& path, std::int64_t frames, bool restore)
    {
        const std::string step = MovieMessages::OverwriteDescription(1, static_cast<std::int32_t>(frames));
        prompter.ExpectQuestion("Unfinished change", MovieMessages::UnfinishedText(step, false, true),
                                restore);
        opened = channels.OpenExclusive(MovieFile::kChannel, path) &&
                 session.CheckAcquired(path) == MovieSession::OpenStep::Ready && session.EnterOpen();
    }

    FileChannels channels;
    ScriptedPrompter prompter;
    MovieSession session{channels, prompter};
    bool opened = false;
};

TEST_F(CrashRecoveryTest, YesRestoresTheFramesOfAKilledInsertByteForByte)
{
    const auto [path, frames] = MovieKilledMidInsert();
    ASSERT_FALSE(path.empty());
    ASSERT_NE(TempDir::Read(path), before) << "the kill left some frames written";

    ReopenedMovie reopened(path, frames, true);
    ASSERT_TRUE(reopened.opened);
    EXPECT_TRUE(reopened.prompter.Done());
    EXPECT_EQ(TempDir::Read(path), before);
    EXPECT_NE(reopened.session.RedoStep(), nullptr) << "the change stays, to be made again";
    EXPECT_EQ(reopened.session.UndoStep(), nullptr);
}

TEST_F(CrashRecoveryTest, NoKeepsTheFileAsLeftAndEmptiesTheHistory)
{
    const auto [path, frames] = MovieKilledMidInsert();
    ASSERT_FALSE(path.empty());
    const Bytes left = TempDir::Read(path);
    {
        ReopenedMovie reopened(path, frames, false);
        ASSERT_TRUE(reopened.opened);
        EXPECT_TRUE(reopened.prompter.Done());
        EXPECT_EQ(TempDir::Read(path), left);
        EXPECT_EQ(reopened.session.UndoStep(), nullptr);
        EXPECT_EQ(reopened.session.RedoStep(), nullptr);
    }
    // And the question is not asked again.
    FileChannels channels;
    ScriptedPrompter quiet;
    MovieSession again(channels, quiet);
    ASSERT_TRUE(channels.OpenExclusive(MovieFile::kChannel, path));
    EXPECT_EQ(again.CheckAcquired(path), MovieSession::OpenStep::Ready);
}

}  // namespace
}  // namespace plix::testing
