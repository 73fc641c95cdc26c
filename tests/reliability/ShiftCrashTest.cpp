// A real crash in the middle of a shift: a second process inserting or
// deleting frames through the movie session is killed with SIGKILL at
// random moments. The next Open finds the movie whole on one side, the
// history saying which, or asks about the unfinished change, and Yes puts
// the movie back exactly; so does the batch tool's recover --restore.
#include "fileio/FileChannels.h"
#include "movie/HistoryStore.h"
#include "movie/MovieFile.h"
#include "movie/MovieMessages.h"
#include "movie/MovieSession.h"
#include "tests/reliability/PipedProgram.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SameBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

namespace plix::testing {
namespace {

using Clock = std::chrono::steady_clock;
namespace Msg = MovieMessages;

constexpr std::int32_t kAt = 2;
constexpr std::int32_t kShifted = 1000;

// Where a killed shift left the movie.
enum class Left { Before, After, Neither };

std::array<std::uint8_t, 3> RecordOnDisk(const std::string& path, std::int64_t frame)
{
    std::array<std::uint8_t, 3> record{};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        // Unreadable reads as zeros: the comparison then fails where it should.
        if (::pread(fd, record.data(), record.size(), MovieFile::FrameOffset(frame)) < 0) record = {};
        ::close(fd);
    }
    return record;
}

off_t SizeOnDisk(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

struct Shift {
    const char* kind;  // what the driver is told
    std::string words;
    Bytes before;
    Bytes after;
};

Shift InsertOf(std::int64_t frames)
{
    Shift shift{"insert", Msg::InsertFramesDescription(kAt, kShifted), MovieOfNumberedFrames(frames), {}};
    shift.after = shift.before;
    shift.after.insert(shift.after.begin() + MovieFile::FrameOffset(kAt), 3 * kShifted, 0xFF);
    return shift;
}

Shift DeleteOf(std::int64_t frames)
{
    Shift shift{"delete", Msg::DeleteFramesDescription(kAt, kShifted), MovieOfNumberedFrames(frames), {}};
    shift.after = shift.before;
    shift.after.erase(shift.after.begin() + MovieFile::FrameOffset(kAt),
                      shift.after.begin() + MovieFile::FrameOffset(kAt + kShifted));
    return shift;
}

// One run of the driver on a fresh copy of the movie with a fresh state
// folder (the driver's, and then the test's, through XDG_STATE_HOME).
class KilledRun {
public:
    explicit KilledRun(const Shift& shift) : m_shift(shift), m_path(m_dir.Write("movie.pxr", shift.before))
    {
        setenv("XDG_STATE_HOME", m_dir.File("state").c_str(), 1);
    }

    // Starts the shift and kills it `delay` after it said it started or,
    // `fromFirstWrite`, after the movie shows its first write: an insert's
    // first write lengthens the file, a delete's changes the frame at kAt.
    void Kill(bool fromFirstWrite, Clock::duration delay)
    {
        PipedProgram driver(
            {PLIX_CHANGE_DRIVER_PROGRAM, m_path, m_shift.kind, std::to_string(kAt), std::to_string(kShifted)});
        ASSERT_EQ(driver.ReadLine(), "changing");
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        const auto size = static_cast<off_t>(m_shift.before.size());
        std::array<std::uint8_t, 3> record{};
        std::copy_n(m_shift.before.begin() + MovieFile::FrameOffset(kAt), record.size(), record.begin());
        while (fromFirstWrite && SizeOnDisk(m_path) == size && RecordOnDisk(m_path, kAt) == record) {
            if (Clock::now() > deadline) {
                ADD_FAILURE() << "the shift never reached the movie";
                break;
            }
        }
        std::this_thread::sleep_for(delay);
        driver.Kill(SIGKILL);
        const Bytes bytes = TempDir::Read(m_path);
        left = bytes == m_shift.before ? Left::Before : bytes == m_shift.after ? Left::After : Left::Neither;
    }

    // How long the whole shift takes when not killed.
    Clock::duration TimeWhole()
    {
        PipedProgram driver(
            {PLIX_CHANGE_DRIVER_PROGRAM, m_path, m_shift.kind, std::to_string(kAt), std::to_string(kShifted)});
        EXPECT_EQ(driver.ReadLine(), "changing");
        const auto start = Clock::now();
        EXPECT_EQ(driver.ReadLine(), "done");
        const auto took = Clock::now() - start;
        EXPECT_EQ(driver.Finish(), 0);
        EXPECT_TRUE(SameBytes(TempDir::Read(m_path), m_shift.after));
        return took;
    }

    // The next run of the program: a question only when the movie is on
    // neither side, answered Yes; then the movie is whole, the history says
    // on which side, and the step's undo or redo from there is exact.
    void ExpectReopenedWhole()
    {
        ScriptedPrompter prompter;
        if (left == Left::Neither)
            prompter.ExpectQuestion(Msg::kUnfinishedTitle, Msg::UnfinishedText(m_shift.words, false, true),
                                    true);
        FileChannels channels;
        MovieSession session(channels, prompter);
        ASSERT_TRUE(channels.OpenExclusive(MovieFile::kChannel, m_path));
        ASSERT_EQ(session.CheckAcquired(m_path), MovieSession::OpenStep::Ready);
        ASSERT_TRUE(session.EnterOpen());
        EXPECT_TRUE(prompter.Done());
        const auto words = [](const HistoryStep* step) { return step ? step->description : ""; };
        if (left == Left::After) {
            EXPECT_TRUE(SameBytes(TempDir::Read(m_path), m_shift.after));
            EXPECT_EQ(words(session.UndoStep()), m_shift.words);
            EXPECT_EQ(session.Undo(), MovieSession::Outcome::Done);
            EXPECT_TRUE(SameBytes(TempDir::Read(m_path), m_shift.before));
            return;
        }
        EXPECT_TRUE(SameBytes(TempDir::Read(m_path), m_shift.before));
        EXPECT_EQ(words(session.UndoStep()), "");
        if (left == Left::Before) {
            EXPECT_EQ(words(session.RedoStep()), "") << "a change that never reached the movie is forgotten";
            return;
        }
        // Put back, the change stays to be made again from the kept bytes.
        EXPECT_EQ(words(session.RedoStep()), m_shift.words);
        EXPECT_EQ(session.Redo(), MovieSession::Outcome::Done);
        EXPECT_TRUE(SameBytes(TempDir::Read(m_path), m_shift.after));
    }

    const std::string& Path() const { return m_path; }
    Left left = Left::Before;

private:
    const Shift& m_shift;
    TempDir m_dir;
    std::string m_path;
};

// Kills the shift at random moments over the time it takes, counted from
// its start or from its first write of the movie, and once right at that
// write; true when at least one kill struck in the middle of its writes.
bool KillAtRandomMoments(const Shift& shift, std::mt19937& random)
{
    using std::chrono::microseconds;
    const auto span = std::chrono::duration_cast<microseconds>(KilledRun(shift).TimeWhole()).count();
    // Its writes of the movie take a small part of it, after the old bytes
    // were kept and before the syncs.
    std::uniform_int_distribution<std::int64_t> fromStart(0, span);
    std::uniform_int_distribution<std::int64_t> fromFirstWrite(0, span / 5);
    int inTheMiddle = 0;
    for (int kill = 0; kill < 7; ++kill) {
        const bool afterFirstWrite = kill >= 3;
        const microseconds delay(kill == 6         ? 0
                                 : afterFirstWrite ? fromFirstWrite(random)
                                                   : fromStart(random));
        SCOPED_TRACE("killed " + std::to_string(delay.count()) + " us after " +
                     (afterFirstWrite ? "its first write" : "it started") + "; the whole shift takes " +
                     std::to_string(span) + " us");
        KilledRun run(shift);
        run.Kill(afterFirstWrite, delay);
        if (::testing::Test::HasFatalFailure()) return false;
        run.ExpectReopenedWhole();
        if (run.left == Left::Neither) ++inTheMiddle;
    }
    return inTheMiddle > 0;
}

class ShiftCrashTest : public ::testing::Test {
protected:
    void TearDown() override { unsetenv("XDG_STATE_HOME"); }

    // Runs the kills on ever longer movies until one struck in the middle.
    void KillShift(Shift (*make)(std::int64_t frames))
    {
        const unsigned seed = std::random_device{}();
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        for (std::int64_t frames = 2'000'000; frames <= 16'000'000; frames *= 2) {
            SCOPED_TRACE(std::to_string(frames) + " frames");
            if (KillAtRandomMoments(make(frames), random) || HasFailure()) return;
        }
        ADD_FAILURE() << "no kill struck in the middle of the shift";
    }
};

TEST_F(ShiftCrashTest, AKilledInsertOfFramesIsWholeOnOneSideOrPutBackExactly)
{
    KillShift(&InsertOf);
}

TEST_F(ShiftCrashTest, AKilledDeleteOfFramesIsWholeOnOneSideOrPutBackExactly)
{
    KillShift(&DeleteOf);
}

TEST_F(ShiftCrashTest, RecoverRestorePutsBackAShiftKilledMidWay)
{
    const Shift shift = DeleteOf(4'000'000);
    for (int attempt = 0; attempt < 5; ++attempt) {
        KilledRun run(shift);
        run.Kill(true, Clock::duration::zero());
        if (HasFatalFailure()) return;
        if (run.left != Left::Neither) continue;
        PipedProgram recover({PLIX_CLI_PROGRAM, "recover", run.Path(), "--restore"});
        EXPECT_EQ(recover.Finish(), 0);
        EXPECT_TRUE(SameBytes(TempDir::Read(run.Path()), shift.before));
        // Settled: the next Open asks nothing and can make the change again.
        ScriptedPrompter quiet;
        FileChannels channels;
        MovieSession session(channels, quiet);
        ASSERT_TRUE(channels.OpenExclusive(MovieFile::kChannel, run.Path()));
        ASSERT_EQ(session.CheckAcquired(run.Path()), MovieSession::OpenStep::Ready);
        ASSERT_TRUE(session.EnterOpen());
        ASSERT_NE(session.RedoStep(), nullptr);
        EXPECT_EQ(session.RedoStep()->description, shift.words);
        return;
    }
    ADD_FAILURE() << "no kill struck in the middle of the delete";
}

}  // namespace
}  // namespace plix::testing
