// Cancel at every point of a long shift, its undo and its redo: the movie
// is exactly as before, the person is told, and the history is as it was.
#include "changes/RegionWriter.h"
#include "clip/HeldClip.h"
#include "common/ChangeProgress.h"
#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "history/MovieStateFolder.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"
#include "session/tests/NoticeRecorder.h"
#include "session/tests/SessionRun.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SameBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace plix {
namespace {

using testing::Bytes;
using testing::SameBytes;
using testing::TempDir;
namespace Msg = MovieMessages;
using Outcome = MovieSession::Outcome;

// Several region chunks, so that Cancel can come between two of them.
constexpr std::int32_t kFrames = 1'200'000;
constexpr std::int32_t kShifted = 1000;
static_assert(3 * std::uint64_t{kFrames} > 3 * kRegionChunkBytes);

// Asks to stop at its `stopAt`-th Advance, and counts what it was told;
// with a prompter, also how many boxes had been shown when it began.
class StoppingProgress : public ChangeProgress {
public:
    explicit StoppingProgress(std::uint64_t stopAt, const testing::ScriptedPrompter* prompter = nullptr)
        : m_stopAt(stopAt), m_prompter(prompter)
    {
    }

    void Begin(const std::string&, std::uint64_t totalFrames, bool cancellable) override
    {
        ++begun;
        offeredCancel = cancellable;
        frames = totalFrames;
        if (m_prompter) boxesBefore = m_prompter->Shown().size();
    }
    bool Advance(std::uint64_t) override { return ++advanced != m_stopAt; }
    void End() override { ++ended; }

    int begun = 0;
    int ended = 0;
    bool offeredCancel = false;
    std::uint64_t frames = 0;
    std::uint64_t advanced = 0;
    std::size_t boxesBefore = 0;

private:
    std::uint64_t m_stopAt;
    const testing::ScriptedPrompter* m_prompter;
};

// What Cancel stops: a shift, or the undo or redo of one.
enum class Stopped { Change, Undo, Redo };

struct Case {
    const char* name;
    std::function<Outcome(MovieSession&)> shift;
    std::string words;
};

class ChangeCancelTest : public ::testing::Test {
protected:
    // A movie whose history holds an Insert over frames, then, for an undo
    // or a redo to stop, the case's shift (undone for a redo), in `run`.
    void Prepare(const Case& shift, Stopped stopped)
    {
        run.reset();
        dir = std::make_unique<TempDir>();
        path = dir->Write("movie.pxr", testing::MovieOfNumberedFrames(kFrames));
        run = std::make_unique<testing::SessionRun>(dir->File("state"), prompter);
        run->session.Subscribe(notices);
        ASSERT_TRUE(run->Open(path));
        ASSERT_EQ(run->session.Overwrite(5, 9, FrameBytes{1, 2, 3}, ByteSelection{true, true, true}),
                  Outcome::Done);
        if (stopped != Stopped::Change) {
            ASSERT_EQ(shift.shift(run->session), Outcome::Done);
        }
        if (stopped == Stopped::Redo) {
            ASSERT_EQ(run->session.Undo(), Outcome::Done);
        }
        notices.heard.clear();
    }

    Outcome Operate(const Case& shift, Stopped stopped, ChangeProgress& progress)
    {
        run->session.SetProgress(&progress);
        const Outcome outcome = stopped == Stopped::Change ? shift.shift(run->session)
                                : stopped == Stopped::Undo ? run->session.Undo()
                                                           : run->session.Redo();
        run->session.SetProgress(nullptr);
        return outcome;
    }

    // How many times the operation advances its progress when let run.
    std::uint64_t AdvancesOf(const Case& shift, Stopped stopped)
    {
        Prepare(shift, stopped);
        StoppingProgress never(std::numeric_limits<std::uint64_t>::max());
        EXPECT_EQ(Operate(shift, stopped, never), Outcome::Done);
        EXPECT_TRUE(never.offeredCancel);
        run.reset();
        return never.advanced;
    }

    void CancelEverywhere(const Case& shift, Stopped stopped)
    {
        const char* doing = stopped == Stopped::Change ? "The change"
                            : stopped == Stopped::Undo ? "The undo of"
                                                       : "The redo of";
        SCOPED_TRACE(std::string(doing) + " " + shift.name);
        const std::uint64_t advances = AdvancesOf(shift, stopped);
        ASSERT_GT(advances, 2u) << "the operation reported no progress between its chunks";
        int stoppedInTheMovie = 0;
        for (std::uint64_t stopAt = 1; stopAt <= advances; ++stopAt) {
            SCOPED_TRACE("Cancel at advance " + std::to_string(stopAt));
            Prepare(shift, stopped);
            const Bytes before = TempDir::Read(path);
            const std::vector<HistoryStep> steps = run->session.HistorySteps();
            const std::vector<std::string> words = run->HistoryWords();
            const std::int32_t frames = run->session.FrameCount();

            StoppingProgress progress(stopAt);
            prompter.ExpectMessage(Msg::kCancelledTitle, Msg::CancelledText(shift.words, doing));
            EXPECT_EQ(Operate(shift, stopped, progress), Outcome::Cancelled);
            EXPECT_TRUE(prompter.Done());
            EXPECT_EQ(progress.begun, 1);
            EXPECT_EQ(progress.ended, 1);
            EXPECT_TRUE(SameBytes(TempDir::Read(path), before));
            EXPECT_EQ(run->session.FrameCount(), frames);
            EXPECT_EQ(run->HistoryWords(), words);
            EXPECT_TRUE(run->session.HistorySteps() == steps) << "the same words, but other steps";
            // Stopped once the movie began to change, the views hear that
            // nothing moved after all.
            for (const testing::HeardNotice& notice : notices.heard) EXPECT_FALSE(notice.finished);
            if (!notices.heard.empty()) ++stoppedInTheMovie;
            notices.heard.clear();

            // And so it stays for the next run of the program.
            run.reset();
            testing::ScriptedPrompter quiet;
            testing::SessionRun later(dir->File("state"), quiet);
            ASSERT_TRUE(later.Open(path));
            EXPECT_EQ(later.HistoryWords(), words);
            EXPECT_TRUE(later.session.HistorySteps() == steps) << "the same words, but other steps";
            if (::testing::Test::HasFatalFailure()) return;
        }
        EXPECT_GT(stoppedInTheMovie, 1) << "Cancel never came once the movie was being written";
    }

    std::unique_ptr<TempDir> dir;
    std::string path;
    testing::ScriptedPrompter prompter;
    testing::NoticeRecorder notices;
    std::unique_ptr<testing::SessionRun> run;
};

const Case kInsert{"insert", [](MovieSession& s) { return s.InsertFrames(2, kShifted); },
                   Msg::InsertFramesDescription(2, kShifted)};
const Case kDelete{"delete", [](MovieSession& s) { return s.DeleteFrames(2, kShifted); },
                   Msg::DeleteFramesDescription(2, kShifted)};

// A clip whose records take more than a chunk of the history, so Cancel
// can also come while they are saved.
constexpr std::int32_t kClipFrames = 400'000;
static_assert(3 * std::uint64_t{kClipFrames} > kRegionChunkBytes);
const std::vector<ClipFrame>& LongClip()
{
    static const std::vector<ClipFrame> clip = [] {
        std::vector<ClipFrame> frames(kClipFrames);
        for (std::size_t i = 0; i < frames.size(); ++i)
            frames[i].held = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i >> 8), 0x81};
        return frames;
    }();
    return clip;
}
const Case kPaste{"paste",
                  [](MovieSession& s) {
                      return s.Paste(2, 0, PasteMode::Insert,
                                     std::make_shared<const HeldClip>(ClipShape{3, 8}, LongClip()),
                                     {true, true, true});
                  },
                  Msg::PasteDescription(PasteMode::Insert, 2, kClipFrames)};

TEST_F(ChangeCancelTest, CancelAnywhereInAShiftLeavesTheMovieAndTheHistoryAsTheyWere)
{
    CancelEverywhere(kInsert, Stopped::Change);
    CancelEverywhere(kDelete, Stopped::Change);
    CancelEverywhere(kPaste, Stopped::Change);
}

TEST_F(ChangeCancelTest, CancelAnywhereInAnUndoLeavesTheStepToUndo)
{
    CancelEverywhere(kInsert, Stopped::Undo);
    CancelEverywhere(kDelete, Stopped::Undo);
    CancelEverywhere(kPaste, Stopped::Undo);
}

TEST_F(ChangeCancelTest, CancelAnywhereInARedoLeavesTheStepToRedo)
{
    CancelEverywhere(kInsert, Stopped::Redo);
    CancelEverywhere(kDelete, Stopped::Redo);
    CancelEverywhere(kPaste, Stopped::Redo);
}

// Whether the history can keep a change is known before it starts (the history cannot be used) or
// only once its old bytes pass the limit as they are packed. Either way the question comes while no
// progress shows, and the movie's writes then show one that offers no Cancel, which is not taken.
TEST(ChangeWithoutUndoTest, IsAskedAboutWhileNoProgressShowsAndOffersNoCancel)
{
    const struct {
        const char* when;
        bool historyUnusable;
        int begun;  // progresses shown
    } rows[] = {
        {"the history cannot be read", true, 1},
        {"the old bytes pass the limit", false, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.when);
        TempDir dir;
        const Bytes movie = testing::MovieOfNumberedFrames(kFrames);
        const std::string path = dir.Write("movie.pxr", movie);
        // A folder where the movie's index would be: its history cannot be read.
        if (row.historyUnusable) {
            FileChannels probe;
            ASSERT_TRUE(probe.OpenForReading(MovieFile::kChannel, path));
            const MovieStateFolder folder(dir.File("state"), probe.Identity(MovieFile::kChannel).Value());
            std::filesystem::create_directories(folder.Entry("index.0"));
        }
        testing::ScriptedPrompter prompter;
        testing::SessionRun run(dir.File("state"), prompter, 1024);
        ASSERT_TRUE(run.Open(path));
        StoppingProgress progress(row.historyUnusable ? 1 : 2, &prompter);
        run.session.SetProgress(&progress);
        prompter.ExpectQuestion(Msg::kWarningTitle,
                                row.historyUnusable
                                    ? Msg::CannotKeepForUndoText(FileErrorCodes::FromErrno(EISDIR))
                                    : std::string(Msg::kTooLargeShiftText),
                                true);
        EXPECT_EQ(kDelete.shift(run.session), Outcome::Done) << "a Cancel it did not offer is not taken";
        EXPECT_TRUE(prompter.Done());
        EXPECT_EQ(progress.begun, row.begun);
        EXPECT_EQ(progress.ended, row.begun);
        EXPECT_EQ(progress.boxesBefore, 1u) << "the question came while the progress showed";
        EXPECT_FALSE(progress.offeredCancel);
        // Only the movie's writes are left to show.
        EXPECT_EQ(progress.frames, std::uint64_t{kFrames - 1 - kShifted});
        Bytes after = movie;
        after.erase(after.begin() + MovieFile::FrameOffset(2),
                    after.begin() + MovieFile::FrameOffset(2 + kShifted));
        EXPECT_TRUE(SameBytes(TempDir::Read(path), after));
    }
}

}  // namespace
}  // namespace plix
