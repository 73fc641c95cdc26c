// Bookmarks as the session keeps them: across restarts and kills, refused
// names, the history's limit passing over the steps they need and asking
// before it drops them, and a bookmark whose step went said.
#include "fileio/FaultSeam.h"
#include "session/BookmarkMessages.h"
#include "session/MovieMessages.h"
#include "session/tests/SessionRun.h"
#include "tests/support/HistoryFolders.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SameBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace plix {
namespace {

using testing::TempDir;
using Outcome = MovieSession::Outcome;

// Drives a MovieSession through SessionRun on a temporary movie and state folder, and checks its
// bookmarks both in memory and by opening another run on the same folders. Dialogs are scripted: a
// test queues what it expects on the ScriptedPrompter before the call that raises it, then checks
// Done(). BookmarkLimitTest adds a ready history of two sibling steps and a byte limit that a
// third change exceeds. Runs sit in inner blocks where the next one must read only what reached
// the disk.
const ByteSelection kAll{true, true, true};

class BookmarkSessionTest : public ::testing::Test {
protected:
    std::string BookmarksFile() const { return testing::HistoryFolderOf(state, path) + "/bookmarks"; }

    // Declared first because path and state below are built from it, and members are made in the
    // order they are declared.
    TempDir dir;
    std::string path = dir.Write("movie.pxr", testing::MovieOfNumberedFrames(3000));
    std::string state = dir.File("state");
};

TEST_F(BookmarkSessionTest, NamedRenamedAndRemovedTheyAreKeptAcrossARestart)
{
    {
        testing::ScriptedPrompter prompter;
        testing::SessionRun run(state, prompter);
        std::int64_t clock = 1000;
        // The lambda holds the clock by reference, so setting it to 2000 further down dates the
        // later bookmarks without another SetClock.
        run.session.SetClock([&] { return clock; });
        ASSERT_TRUE(run.Open(path));
        ASSERT_EQ(run.session.Overwrite(1, 10, FrameBytes{1, 2, 3}, kAll), Outcome::Done);
        ASSERT_TRUE(run.session.AddBookmark("before the boss, slow route"));
        // Back before step 1, so the next bookmarks are put on step 0 while the first stays on
        // step 1.
        ASSERT_EQ(run.session.Undo(), Outcome::Done);
        clock = 2000;
        ASSERT_TRUE(run.session.AddBookmark("start"));
        ASSERT_TRUE(run.session.AddBookmark("gone soon"));
        ASSERT_TRUE(run.session.RemoveBookmark("gone soon"));
        ASSERT_TRUE(run.session.RenameBookmark("start", "the start"));
        EXPECT_TRUE(prompter.Done());
    }
    testing::ScriptedPrompter prompter;
    testing::SessionRun run(state, prompter);
    ASSERT_TRUE(run.Open(path));
    // Each entry is name, step and time. Renaming kept step 0 and time 2000, the comma in the
    // first name came through the file whole, and the removed bookmark is absent.
    EXPECT_EQ(run.session.Bookmarks(),
              (std::vector<Bookmark>{{"before the boss, slow route", 1, 1000}, {"the start", 0, 2000}}));
    EXPECT_FALSE(std::filesystem::exists(path + ".markers")) << "bookmarks are not the movie's markers";
}

TEST_F(BookmarkSessionTest, ANameThatCannotBeOneIsRefusedAndNothingIsWritten)
{
    testing::ScriptedPrompter prompter;
    testing::SessionRun run(state, prompter);
    ASSERT_TRUE(run.Open(path));
    ASSERT_TRUE(run.session.AddBookmark("taken"));
    struct Case {
        const char* fault;
        std::string name;
        std::string text;
    };
    const std::vector<Case> cases{
        {"an empty name", "", BookmarkMessages::kNameNotAllowedText},
        {"a name of two lines", "one\ntwo", BookmarkMessages::kNameNotAllowedText},
        {"a name of a line ending in a return", "one\r", BookmarkMessages::kNameNotAllowedText},
        {"a name another bookmark has", "taken", BookmarkMessages::NameTakenText("taken")},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.fault);
        prompter.ExpectMessage(BookmarkMessages::kTitle, refused.text);
        EXPECT_FALSE(run.session.AddBookmark(refused.name));
        EXPECT_TRUE(prompter.Done());
    }
    ASSERT_TRUE(run.session.AddBookmark("other"));
    prompter.ExpectMessage(BookmarkMessages::kTitle, BookmarkMessages::NameTakenText("taken"));
    EXPECT_FALSE(run.session.RenameBookmark("other", "taken"));
    prompter.ExpectMessage(BookmarkMessages::kTitle, BookmarkMessages::NoSuchBookmarkText("nobody"));
    EXPECT_FALSE(run.session.RemoveBookmark("nobody"));
    EXPECT_TRUE(prompter.Done());
    // Only the two accepted names count; the refused additions, rename and removal left the number
    // as it was.
    EXPECT_EQ(run.session.Bookmarks().size(), 2u);
}

TEST_F(BookmarkSessionTest, AFailedWriteIsSaidAndKeepsTheBookmarksAsTheyWere)
{
    std::vector<Bookmark> before;
    {
        testing::ScriptedPrompter prompter;
        testing::SessionRun run(state, prompter);
        ASSERT_TRUE(run.Open(path));
        ASSERT_TRUE(run.session.AddBookmark("kept"));
        before = run.session.Bookmarks();
        // Armed after the first bookmark is kept, so the fault meets the second one's write. The
        // same 61 is expected in the message below, which shows that the failure's code reaches
        // the person.
        run.channels.Faults().Arm(2, 61, FaultSeam::Mode::Transient, HistoryStore::kIndexChannel);
        prompter.ExpectMessage(MessageTitles::kFileIoError, BookmarkMessages::NotWrittenText(61));
        EXPECT_FALSE(run.session.AddBookmark("not kept"));
        EXPECT_TRUE(prompter.Done());
        EXPECT_EQ(run.session.Bookmarks(), before);
    }
    testing::ScriptedPrompter prompter;
    testing::SessionRun restarted(state, prompter);
    ASSERT_TRUE(restarted.Open(path));
    EXPECT_EQ(restarted.session.Bookmarks(), before);
}

// A kill before each file operation of a bookmark's write in turn: the next
// run finds the set before it or the set after it, whole.
TEST_F(BookmarkSessionTest, AKillWhileOneIsWrittenLeavesTheOldSetOrTheNewWhole)
{
    {
        testing::ScriptedPrompter prompter;
        testing::SessionRun run(state, prompter);
        ASSERT_TRUE(run.Open(path));
        ASSERT_TRUE(run.session.AddBookmark("first"));
    }
    bool finished = false;
    // A write of six operations, say, would be killed for nth 1 to 6 and run through at 7, which
    // ends the loop. The bound of 50 stops the test if no child ever finishes.
    for (std::uint64_t nth = 1; !finished && nth < 50; ++nth) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit or the kill, so it neither returns into the test runner
        // nor runs the fixture's destructors, which are the parent's to run. Its exit code tells a
        // failed opening (3) from a refused bookmark (4).
        if (child == 0) {
            testing::ScriptedPrompter prompter;
            testing::SessionRun run(state, prompter);
            if (!run.Open(path)) ::_exit(3);
            // Set once the movie is open, so that the kill cannot fall in the opening.
            run.channels.Faults().RunBefore(nth, [] { ::raise(SIGKILL); });
            ::_exit(run.session.AddBookmark("second") ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child ended by SIGKILL has not exited normally, so this is true only when it reached
        // one of its _exit calls; the check below then accepts success alone.
        finished = WIFEXITED(status);
        if (finished) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
        }
        testing::ScriptedPrompter prompter;
        testing::SessionRun run(state, prompter);
        ASSERT_TRUE(run.Open(path));
        std::vector<std::string> names;
        for (const Bookmark& bookmark : run.session.Bookmarks()) names.push_back(bookmark.name);
        SCOPED_TRACE("killed before operation " + std::to_string(nth));
        const std::vector<std::string> before{"first"};
        const std::vector<std::string> after{"first", "second"};
        // Once the child finished, only the new set will do. After a kill either is right, since
        // it may fall before or after the moment the new set takes over.
        EXPECT_TRUE(names == after || (!finished && names == before)) << ::testing::PrintToString(names);
        // Each kill starts from the old set.
        if (!finished && names == after) {
            // Without this the next child's AddBookmark would be refused for a name already taken,
            // and the child would exit with 4.
            ASSERT_TRUE(run.session.RemoveBookmark("second"));
        }
    }
    EXPECT_TRUE(finished) << "the write never finished";
}

// Step 1 bookmarked and undone, step 2 beside it where the movie is: a third
// change needs room that only step 1 can give.
class BookmarkLimitTest : public BookmarkSessionTest {
protected:
    // The run closes before the test body starts, so each test can open the same history again
    // with a limit of its own.
    void SetUp() override
    {
        testing::ScriptedPrompter prompter;
        testing::SessionRun run(state, prompter);
        ASSERT_TRUE(run.Open(path));
        ASSERT_EQ(run.session.Overwrite(1, 1000, FrameBytes{1, 2, 3}, kAll), Outcome::Done);
        ASSERT_TRUE(run.session.AddBookmark("first try"));
        ASSERT_EQ(run.session.Undo(), Outcome::Done);
        ASSERT_EQ(run.session.Overwrite(1001, 2000, FrameBytes{1, 2, 3}, kAll), Outcome::Done);
        for (const auto& entry : std::filesystem::directory_iterator(testing::HistoryFolderOf(state, path)))
            if (entry.path().extension() == ".old") {
                kept += entry.file_size();
                largest = std::max<std::uint64_t>(largest, entry.file_size());
            }
    }
    // With two files of 3000 bytes, say, this is 6000 + 1500 = 7500: a third like them would make
    // 9000 and not fit, but fits at 6000 once one has gone.
    std::uint64_t Limit() const { return kept + largest / 2; }

    std::uint64_t kept = 0;
    std::uint64_t largest = 0;
};

TEST_F(BookmarkLimitTest, NoToTheQuestionLeavesTheMovieAndTheBookmarkAlone)
{
    const testing::Bytes movie = TempDir::Read(path);
    testing::ScriptedPrompter prompter;
    testing::SessionRun run(state, prompter, Limit());
    ASSERT_TRUE(run.Open(path));
    // The last argument is the answer given, here no, and it has to stop the change before
    // anything is dropped.
    prompter.ExpectQuestion(BookmarkMessages::kTitle, BookmarkMessages::kDropsBookmarkedText, false);
    EXPECT_EQ(run.session.Overwrite(2001, 3000, FrameBytes{1, 2, 3}, kAll), Outcome::Refused);
    EXPECT_TRUE(prompter.Done());
    EXPECT_TRUE(testing::SameBytes(TempDir::Read(path), movie));
    EXPECT_EQ(run.session.HistoryLinks().size(), 2u) << "the path's oldest step was passed over too";
    EXPECT_EQ(Bookmarks::StepOf(run.session.Bookmarks(), "first try"), 1u);
}

TEST_F(BookmarkLimitTest, YesDropsTheBookmarkedStepAndSaysTheBookmarkWentWithIt)
{
    {
        testing::ScriptedPrompter prompter;
        testing::SessionRun run(state, prompter, Limit());
        ASSERT_TRUE(run.Open(path));
        prompter.ExpectQuestion(BookmarkMessages::kTitle, BookmarkMessages::kDropsBookmarkedText, true);
        prompter.ExpectMessage(MovieMessages::kHistoryTitle, MovieMessages::BranchesDroppedText(1, 1));
        // The 0 need not be the bookmark's real time: the text is made of names alone, so only the
        // name has to match.
        prompter.ExpectMessage(BookmarkMessages::kTitle, BookmarkMessages::LostText({{"first try", 1, 0}}));
        EXPECT_EQ(run.session.Overwrite(2001, 3000, FrameBytes{1, 2, 3}, kAll), Outcome::Done);
        EXPECT_TRUE(prompter.Done());
        EXPECT_TRUE(run.session.Bookmarks().empty());
    }
    testing::ScriptedPrompter prompter;
    testing::SessionRun restarted(state, prompter);
    ASSERT_TRUE(restarted.Open(path));
    EXPECT_TRUE(restarted.session.Bookmarks().empty()) << "and not only in memory";
}

TEST_F(BookmarkLimitTest, AnUnbookmarkedBranchGoesFirstWithoutAQuestion)
{
    {
        // A third step, undone, beside the other two: a branch nobody named.
        testing::ScriptedPrompter prompter;
        testing::SessionRun run(state, prompter);
        ASSERT_TRUE(run.Open(path));
        // Undone first so that the next change starts beside steps 1 and 2; made from step 2 it
        // would lengthen that path instead.
        ASSERT_EQ(run.session.Undo(), Outcome::Done);
        ASSERT_EQ(run.session.Overwrite(2001, 2500, FrameBytes{1, 2, 3}, kAll), Outcome::Done);
        ASSERT_EQ(run.session.Undo(), Outcome::Done);
        ASSERT_EQ(run.session.Redo(), Outcome::Done);
    }
    // Summed again because SetUp counted two files and the third step has added its own.
    std::uint64_t all = 0;
    for (const auto& entry : std::filesystem::directory_iterator(testing::HistoryFolderOf(state, path)))
        if (entry.path().extension() == ".old") all += entry.file_size();
    testing::ScriptedPrompter prompter;
    testing::SessionRun run(state, prompter, all + largest / 2);
    ASSERT_TRUE(run.Open(path));
    // No question is queued, because dropping a branch without a bookmark calls for this message
    // only.
    prompter.ExpectMessage(MovieMessages::kHistoryTitle, MovieMessages::BranchesDroppedText(1, 1));
    EXPECT_EQ(run.session.Overwrite(1001, 2000, FrameBytes{4, 5, 6}, kAll), Outcome::Done);
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(Bookmarks::StepOf(run.session.Bookmarks(), "first try"), 1u);
}

TEST_F(BookmarkSessionTest, ABookmarkFileNamingAStepNoLongerKeptIsMendedOnOpeningAndSaid)
{
    {
        testing::ScriptedPrompter prompter;
        testing::SessionRun run(state, prompter);
        ASSERT_TRUE(run.Open(path));
        ASSERT_EQ(run.session.Overwrite(1, 10, FrameBytes{1, 2, 3}, kAll), Outcome::Done);
        ASSERT_TRUE(run.session.AddBookmark("here"));
    }
    // As a kill between the index's write that dropped step 9 and the bookmarks' leaves them.
    std::ofstream(BookmarksFile(), std::ios::app) << "9\t5\tlong gone\n";
    {
        // The stream above is a temporary, closed at the end of its statement, so the added line
        // is in the file before this run opens it.
        testing::ScriptedPrompter prompter;
        testing::SessionRun run(state, prompter);
        // The added line holds step 9, time 5 and the name. The loss is said during opening, so
        // the message has to be queued before Open.
        prompter.ExpectMessage(BookmarkMessages::kTitle, BookmarkMessages::LostText({{"long gone", 9, 5}}));
        ASSERT_TRUE(run.Open(path));
        EXPECT_TRUE(prompter.Done());
        EXPECT_EQ(run.session.Bookmarks().size(), 1u);
    }
    testing::ScriptedPrompter prompter;
    testing::SessionRun run(state, prompter);
    ASSERT_TRUE(run.Open(path)) << "said once: the file no longer names it";
}

TEST_F(BookmarkSessionTest, AChangeMadeWithoutUndoTakesEveryBookmarkAndSaysSo)
{
    testing::ScriptedPrompter prompter;
    // A limit of one byte has no room for a step of 1000 frames, so the change is offered without
    // undo and the yes below lets it go on.
    testing::SessionRun run(state, prompter, 1);
    ASSERT_TRUE(run.Open(path));
    ASSERT_TRUE(run.session.AddBookmark("a"));
    ASSERT_TRUE(run.session.AddBookmark("b"));
    prompter.ExpectQuestion(MovieMessages::kWarningTitle, MovieMessages::kTooLargeForUndoText, true);
    // Both bookmarks stand on step 0. The change leaves no kept way back to that state, so they go
    // together, in one message.
    prompter.ExpectMessage(BookmarkMessages::kTitle, BookmarkMessages::LostText({{"a", 0, 0}, {"b", 0, 0}}));
    EXPECT_EQ(run.session.Overwrite(1, 1000, FrameBytes{1, 2, 3}, kAll), Outcome::Done);
    EXPECT_TRUE(prompter.Done());
    EXPECT_TRUE(run.session.Bookmarks().empty());
}

TEST(BookmarkMessages, LostNamesEveryBookmarkInOneSentence)
{
    // The wording is spelled out in full here, because the session tests build their expected text
    // with LostText itself and would not notice a change in it.
    EXPECT_EQ(BookmarkMessages::LostText({{"a", 1, 0}}),
              "The bookmark \"a\" was removed: its state is no longer in the undo history.");
    EXPECT_EQ(
        BookmarkMessages::LostText({{"a", 1, 0}, {"b", 2, 0}, {"c", 3, 0}}),
        "The bookmarks \"a\", \"b\" and \"c\" were removed: their states are no longer in the undo history.");
}

}  // namespace
}  // namespace plix
