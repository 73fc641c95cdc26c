// The commands that change nothing read a movie that another program holds
// while it changes it, as the window does: never locked out, and never shown
// a change half made.
#include "cli/tests/CliProcess.h"
#include "common/ChangeProgress.h"
#include "fileio/FileChannels.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace plix::testing {
namespace {

constexpr std::int32_t kFrames = 400'000;  // over one chunk of the region writer, so a change takes rounds

// Runs `during` at every round of a change, with the frames handled so far.
class EveryRound : public ChangeProgress {
public:
    explicit EveryRound(std::function<void(std::uint64_t)> during) : m_during(std::move(during)) {}
    void Begin(const std::string&, std::uint64_t, bool) override {}
    bool Advance(std::uint64_t doneFrames) override
    {
        m_during(doneFrames);
        return true;
    }
    void End() override {}

private:
    std::function<void(std::uint64_t)> m_during;
};

// What the tool's read-only commands print about one movie.
struct Reading {
    CliRun front;  // show of the first two frames
    CliRun back;   // show of the last two
    CliRun info;
    CliRun history;
};

Reading Read(const std::string& path, const std::string& stateHome)
{
    return {RunCli({"show", path, "--count=2"}, stateHome),
            RunCli({"show", path, "--from=" + std::to_string(kFrames - 1)}, stateHome),
            RunCli({"info", path}, stateHome), RunCli({"history", path}, stateHome)};
}

TEST(ReadWhileChanged, AChangeUnderWayIsReportedNeverShownHalfMade)
{
    TempDir dir;
    const std::string state = dir.File("state");
    const Bytes before = MovieOfFrames(kFrames);
    const std::string path = dir.Write("held.pxr", before);
    // The same bytes where no one holds them, with no history: what the reads must print.
    TempDir elsewhere;
    const Reading unchanged = Read(elsewhere.Write("before.pxr", before), elsewhere.File("state"));
    for (const CliRun* run : {&unchanged.front, &unchanged.back, &unchanged.info}) {
        ASSERT_EQ(run->status, 0) << run->err;
        ASSERT_NE(run->out, "");
    }

    FileChannels channels;
    ScriptedPrompter prompter;
    MovieSession holder(channels, prompter, state + "/plix-tindrel");
    ASSERT_TRUE(channels.OpenForEditing(MovieFile::kChannel, path));
    ASSERT_EQ(holder.CheckAcquired(path), MovieSession::OpenStep::Ready);
    ASSERT_TRUE(holder.EnterOpen());

    // Rounds up to kFrames save the old bytes; after them the movie changes.
    const std::string underWay =
        "plix-tindrel-cli: " + path + ": " + MovieMessages::kChangeUnderWayText + "\n";
    int halfMade = 0;
    EveryRound rounds([&](std::uint64_t done) {
        SCOPED_TRACE("after " + std::to_string(done) + " frames");
        const Reading now = Read(path, state);
        if (done <= kFrames) {
            EXPECT_EQ(now.front.out, unchanged.front.out);
            EXPECT_EQ(now.back.out, unchanged.back.out);
            EXPECT_EQ(now.info.out, unchanged.info.out);
            EXPECT_EQ(now.history.out, "0 Opened as it was\n");
            return;
        }
        const Bytes onDisk = TempDir::Read(path);
        if (onDisk != before && std::equal(onDisk.end() - 6, onDisk.end(), before.end() - 6)) ++halfMade;
        for (const CliRun* run : {&now.front, &now.back, &now.info}) {
            EXPECT_EQ(run->status, 1);
            EXPECT_EQ(run->err, underWay);
            EXPECT_EQ(run->out, "");
        }
        EXPECT_EQ(now.history.status, 0) << now.history.err;
        EXPECT_EQ(WithoutTimes(now.history.out),
                  "0 Opened as it was\n1 Insert into frames 1 to 400000 (unfinished)\n");
    });
    holder.SetProgress(&rounds);
    ASSERT_EQ(holder.Overwrite(1, kFrames, FrameBytes{0x5A, 0xA5, 0x3C}, ByteSelection{true, true, true}),
              MovieSession::Outcome::Done);
    holder.SetProgress(nullptr);
    EXPECT_GT(halfMade, 0) << "no read came while the movie was half changed";

    const Bytes after = TempDir::Read(path);
    ASSERT_NE(after, before);
    const Reading changed = Read(elsewhere.Write("after.pxr", after), elsewhere.File("state"));
    const Reading now = Read(path, state);
    EXPECT_EQ(now.front.out, changed.front.out);
    EXPECT_EQ(now.back.out, changed.back.out);
    EXPECT_EQ(now.info.out, changed.info.out);
    EXPECT_EQ(WithoutTimes(now.history.out), "0 Opened as it was\n1 Insert into frames 1 to 400000\n");
    for (const CliRun* run : {&now.front, &now.back, &now.info, &now.history}) EXPECT_EQ(run->err, "");
    EXPECT_TRUE(prompter.Done());
}

}  // namespace
}  // namespace plix::testing
