// A real crash in the middle of a shift: a second process inserting or
// deleting frames through the movie session is killed with SIGKILL at
// random moments. The next Open finds the movie whole on one side, the
// history saying which, or asks about the unfinished change, and Yes puts
// the movie back exactly; so does the batch tool's recover --restore. The
// batch tool killed in a shift that moves markers leaves the movie and its
// markers file on the same side once the next open or recover settled it.
#include "fileio/FileChannels.h"
#include "historystore/HistoryStore.h"
#include "markers/MarkerLines.h"
#include "markers/MarkersFile.h"
#include "record/MovieFile.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"
#include "tests/reliability/PipedProgram.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/SameBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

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
        PipedProgram driver({PLIX_CHANGE_DRIVER_PROGRAM, m_path, m_shift.kind, std::to_string(kAt),
                             std::to_string(kShifted)});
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
        PipedProgram driver({PLIX_CHANGE_DRIVER_PROGRAM, m_path, m_shift.kind, std::to_string(kAt),
                             std::to_string(kShifted)});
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

// The batch tool itself killed in a shift that moves markers.
constexpr std::int64_t kMarkedFrames = 2'000'000;
constexpr char kMarkers[] = "5\ta\n500\tb\n1500\tc\n1999000\td\n";

// Runs the tool to its end; what it printed on standard output.
std::string ToolOutput(const std::vector<std::string>& arguments, int* status = nullptr)
{
    std::vector<std::string> command{PLIX_CLI_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    PipedProgram tool(command);
    std::string out;
    for (std::string line = tool.ReadLine(); !line.empty(); line = tool.ReadLine()) out += line + "\n";
    const int exited = tool.Finish();
    if (status)
        *status = exited;
    else
        EXPECT_EQ(exited, 0) << arguments.front() << " failed";
    return out;
}

using ToolArguments = std::function<std::vector<std::string>(const std::string& movie)>;

struct MarkedShift {
    const char* name;
    ToolArguments prepare;  // run whole first; none when nothing is
    ToolArguments killed;
};

struct FilesSide {
    Bytes movie;
    std::string markers;
};

// When the tool is killed: at a random moment of its run, a random moment
// after its first write of the movie, as the new markers file appears
// beside the movie (the temporary one), or as it replaced the old one.
enum class Moment { FromStart, AfterFirstWrite, AtMarkersTemporary, AtMarkersReplaced };
// What settles the movie then.
enum class Settling { NextOpen, RecoverRestore, RecoverKeep };

const char* NameOf(Moment moment)
{
    switch (moment) {
        case Moment::FromStart:
            return "killed at a random moment";
        case Moment::AfterFirstWrite:
            return "killed after the movie's first write";
        case Moment::AtMarkersTemporary:
            return "killed as the new markers file appeared";
        case Moment::AtMarkersReplaced:
            return "killed as the markers file was replaced";
    }
    return "";
}

const char* NameOf(Settling settling)
{
    return settling == Settling::NextOpen         ? "settled by the next open"
           : settling == Settling::RecoverRestore ? "settled by recover --restore"
                                                  : "settled by recover --keep";
}

bool MarkersTemporaryBeside(const std::string& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(listing))
        if (std::string(entry->d_name).starts_with(".plix-")) found = true;
    ::closedir(listing);
    return found;
}

ino_t InodeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class MarkedShiftRun {
public:
    explicit MarkedShiftRun(const MarkedShift& shift)
        : m_shift(shift),
          m_path(m_dir.Write("movie.pxr", MovieOfNumberedFrames(kMarkedFrames))),
          m_markers(MarkersFile::PathOf(m_path))
    {
        setenv("XDG_STATE_HOME", m_dir.File("state").c_str(), 1);
        std::ofstream(m_markers, std::ios::binary) << kMarkers;
        if (m_shift.prepare) ToolOutput(m_shift.prepare(m_path));
        from = Now();
    }

    FilesSide Now() const { return {TempDir::Read(m_path), TempDir::TextOf(m_markers)}; }

    // The whole killed command, not killed: its far side and how long it takes.
    Clock::duration RunWhole()
    {
        const auto start = Clock::now();
        ToolOutput(m_shift.killed(m_path));
        const auto took = Clock::now() - start;
        to = Now();
        EXPECT_NE(from.markers, to.markers) << "the shift moves no marker";
        return took;
    }

    // False when the tool ended before it got to `moment` (a moment that
    // lasts as long as a sync can be missed between two looks): nothing was
    // killed, and the trial is to be made again.
    bool Kill(Moment moment, Clock::duration delay)
    {
        std::vector<std::string> command{PLIX_CLI_PROGRAM};
        const std::vector<std::string> arguments = m_shift.killed(m_path);
        command.insert(command.end(), arguments.begin(), arguments.end());
        const auto size = SizeOnDisk(m_path);
        const auto record = RecordOnDisk(m_path, kAt);
        const ino_t markers = InodeOf(m_markers);
        const auto reached = [&] {
            switch (moment) {
                case Moment::FromStart:
                    return true;
                case Moment::AfterFirstWrite:
                    return SizeOnDisk(m_path) != size || RecordOnDisk(m_path, kAt) != record;
                case Moment::AtMarkersTemporary:
                    return MarkersTemporaryBeside(m_dir.Path());
                case Moment::AtMarkersReplaced:
                    return InodeOf(m_markers) != markers;
            }
            return true;
        };
        PipedProgram tool(command);
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!reached()) {
            if (tool.Ended() && !reached()) return false;
            if (Clock::now() > deadline) {
                ADD_FAILURE() << "the tool never got there";
                break;
            }
        }
        std::this_thread::sleep_for(delay);
        tool.Kill(SIGKILL);
        left = Now();
        // Only read, the history says whether a step was cut short.
        unfinished = ToolOutput({"history", m_path}).find("(unfinished)") != std::string::npos;
        return true;
    }

    // Settles the movie; where both files must be then.
    FilesSide Settle(Settling settling)
    {
        const bool leftNeither = left.movie != from.movie && left.movie != to.movie;
        if (settling == Settling::NextOpen) {
            RecordingPrompter answers;
            answers.Answer(Msg::kUnfinishedTitle, true);
            FileChannels channels;
            MovieSession session(channels, answers);
            EXPECT_TRUE(channels.OpenExclusive(MovieFile::kChannel, m_path));
            EXPECT_EQ(session.CheckAcquired(m_path), MovieSession::OpenStep::Ready);
            EXPECT_TRUE(session.EnterOpen());
            // Asked only when the movie is on neither side; Yes puts both back.
            EXPECT_EQ(answers.Shown().size(), leftNeither ? 1u : 0u);
            const FilesSide side = leftNeither ? from : left.movie == to.movie ? to : from;
            EXPECT_EQ(MarkerLines::Format(session.Markers()), side.markers);
            return side;
        }
        const bool restore = settling == Settling::RecoverRestore;
        int status = -1;
        const std::string said = ToolOutput({"recover", m_path, restore ? "--restore" : "--keep"}, &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(said == "Nothing to recover\n", !unfinished) << said;
        if (!unfinished) return left.movie == to.movie ? to : from;
        if (restore) return from;
        // Kept as it was left; kept half made, the markers stay as before it.
        if (left.movie == to.movie) return to;
        return {left.movie, from.markers};
    }

    FilesSide from;
    FilesSide to;
    FilesSide left;
    bool unfinished = false;
    const std::string& Path() const { return m_path; }
    const std::string& Markers() const { return m_markers; }

private:
    const MarkedShift& m_shift;
    TempDir m_dir;
    std::string m_path;
    std::string m_markers;
};

std::vector<std::string> InsertBeforeMarkers(const std::string& movie)
{
    return {"insert-frames", movie, "--at", std::to_string(kAt), "--count", std::to_string(kShifted)};
}

std::vector<std::string> DeleteOverMarkers(const std::string& movie)
{
    return {"delete-frames", movie, "--start", std::to_string(kAt), "--duration", std::to_string(kShifted)};
}

class MarkedShiftCrashTest : public ::testing::TestWithParam<MarkedShift> {
protected:
    void TearDown() override { unsetenv("XDG_STATE_HOME"); }
};

TEST_P(MarkedShiftCrashTest, AKilledToolLeavesTheMovieAndItsMarkersOnTheSameSideOnceSettled)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    using std::chrono::microseconds;
    // Both sides, and how long the whole command takes, from a run not killed.
    MarkedShiftRun whole(GetParam());
    const auto span = std::chrono::duration_cast<microseconds>(whole.RunWhole()).count();
    std::uniform_int_distribution<std::int64_t> fromStart(0, span);
    std::uniform_int_distribution<std::int64_t> fromFirstWrite(0, span / 5);
    int cutShort = 0;
    int cutShortWithNewMarkers = 0;
    for (const Moment moment : {Moment::FromStart, Moment::AfterFirstWrite, Moment::AtMarkersTemporary,
                                Moment::AtMarkersReplaced}) {
        for (const Settling settling :
             {Settling::NextOpen, Settling::RecoverRestore, Settling::RecoverKeep}) {
            const microseconds delay(moment == Moment::FromStart         ? fromStart(random)
                                     : moment == Moment::AfterFirstWrite ? fromFirstWrite(random)
                                                                         : 0);
            SCOPED_TRACE(std::string(NameOf(moment)) + " (" + std::to_string(delay.count()) + " us later; " +
                         std::to_string(span) + " us in all), " + NameOf(settling));
            std::optional<MarkedShiftRun> run;
            for (int attempt = 0; attempt < 50; ++attempt) {
                run.emplace(GetParam());
                run->to = whole.to;
                if (run->Kill(moment, delay)) break;
                run.reset();
            }
            ASSERT_TRUE(run) << "the tool always ended before it got there";
            if (HasFatalFailure()) return;
            if (run->unfinished) ++cutShort;
            if (run->unfinished && run->left.markers == run->to.markers) ++cutShortWithNewMarkers;
            // A kill never leaves the new markers with the movie as it was, unless the step is cut short.
            if (!run->unfinished) {
                EXPECT_EQ(run->left.markers,
                          run->left.movie == run->to.movie ? run->to.markers : run->from.markers);
            }
            const FilesSide side = run->Settle(settling);
            EXPECT_TRUE(SameBytes(TempDir::Read(run->Path()), side.movie));
            EXPECT_EQ(TempDir::TextOf(run->Markers()), side.markers);
            int status = -1;
            EXPECT_EQ(ToolOutput({"markers", run->Path()}, &status), side.markers);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(ToolOutput({"history", run->Path()}).find("(unfinished)"), std::string::npos)
                << "still unfinished once settled";
        }
    }
    EXPECT_GT(cutShort, 0) << "no kill struck while the step was under way";
    EXPECT_GT(cutShortWithNewMarkers, 0) << "no kill struck after the markers file was replaced";
}

INSTANTIATE_TEST_SUITE_P(
    Tool, MarkedShiftCrashTest,
    ::testing::Values(MarkedShift{"InsertFramesBeforeMarkers", nullptr, &InsertBeforeMarkers},
                      MarkedShift{"DeleteFramesOverMarkers", nullptr, &DeleteOverMarkers},
                      MarkedShift{"UndoOfThatDelete", &DeleteOverMarkers,
                                  [](const std::string& movie) {
                                      return std::vector<std::string>{"undo", movie};
                                  }}),
    [](const ::testing::TestParamInfo<MarkedShift>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plix::testing
