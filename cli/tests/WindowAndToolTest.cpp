// The window and the batch tool make the same changes and share one history.
#include "app/MainControls.h"
#include "cli/tests/CliProcess.h"
#include "history/MovieStateFolder.h"
#include "session/MovieMessages.h"
#include "tests/support/HistoryFolders.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/WindowDriver.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QPushButton>

#include <cstdlib>

namespace plix::testing {
namespace {

// Drives the window inside this process and the batch tool through RunCli, both over movies in one
// temporary folder, and compares the file bytes and the history text they leave. A test makes a
// step on one side and takes it back or remakes it on the other, so the order of steps matters:
// later expectations rest on what earlier ones left undone. The tool can change a movie just while
// the window does not hold it, which is why CloseMovie comes before a tool change that must
// succeed.
class WindowAndToolTest : public ::testing::Test, protected WindowDriver<> {
protected:
    // The window's history is under this process's state folder; the tool must use the same.
    CliRun Tool(const std::vector<std::string>& arguments)
    {
        // With another folder the tool would keep a history of its own, and its undo and redo
        // would not find the window's steps.
        return RunCli(arguments, std::getenv("XDG_STATE_HOME"));
    }
};

// Three copies of one movie get the same insert: through the window, through the tool's --hold,
// and through the tool's --pattern. The window's result is the reference for the other two.
TEST_F(WindowAndToolTest, TheSameInsertGivesTheSameBytes)
{
    struct Row {
        const char* name;
        bool threePlayer;
        std::string hold;
        // The selection and the text in bytes state one choice twice, for the window's boxes and
        // for --bytes, and must agree: {true, false, true} goes with "1,3".
        ByteSelection selection;
        std::string bytes;
        std::string start;
        std::string duration;
    };
    // The ranges lie inside a 12-frame movie: start 3 for 5 covers frames 3 to 7, start 1 for 12
    // is the whole movie, start 7 for 6 ends exactly on frame 12, and start 2 for 1 is a single
    // frame.
    const Row rows[] = {
        {"3-player, all bytes", true, "1:RA,2:B,3:S", {true, true, true}, "1,2,3", "3", "5"},
        {"3-player, bytes 1 and 3", true, "1:U,3:DLR", {true, false, true}, "1,3", "1", "12"},
        {"2-player with X Y Z M", false, "1:AXM,2:ZS", {true, true, true}, "1,2,3", "7", "6"},
        {"2-player, byte 3 only", false, "1:Y,2:X", {false, false, true}, "3", "2", "1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes movie = MovieOfFrames(12, row.threePlayer ? 0x27 : 0x07);
        // The rows reuse these three paths, so the steps kept for the row before are dropped
        // before new bytes are written there.
        for (const char* name : {"window.pxr", "tool.pxr", "file.pxr"})
            ForgetHistory(MovieStateFolder::DefaultBase(), dir.File(name));
        const std::string byWindow = dir.Write("window.pxr", movie);
        const std::string byTool = dir.Write("tool.pxr", movie);
        const std::string pattern = dir.File("pattern.pat");
        // The pattern file is made from the same hold text that the tool later gets directly, so a
        // difference in the bytes cannot come from different input.
        ASSERT_EQ(
            Tool({"pattern", pattern, "--players", row.threePlayer ? "3" : "2", "--hold", row.hold}).status,
            0);

        OpenMovieAt(byWindow);
        ClickPicking(Controls().cmdLoad, pattern);
        SelectBytes(row.selection);
        EnterRange(row.start, row.duration);
        Click(Controls().cmdInsert);
        CloseMovie();
        ASSERT_TRUE(prompter.Done());

        const CliRun run = Tool({"insert", byTool, "--start", row.start, "--duration", row.duration, "--hold",
                                 row.hold, "--bytes", row.bytes});
        EXPECT_EQ(run.status, 0) << run.err;
        // Without this the comparison below would also pass if neither side had written anything.
        EXPECT_NE(TempDir::Read(byWindow), movie);
        EXPECT_EQ(TempDir::Read(byTool), TempDir::Read(byWindow));
        // And the same from the pattern file.
        const std::string byFile = dir.Write("file.pxr", movie);
        EXPECT_EQ(Tool({"insert", byFile, "--start", row.start, "--duration", row.duration, "--pattern",
                        pattern, "--bytes", row.bytes})
                      .status,
                  0);
        EXPECT_EQ(TempDir::Read(byFile), TempDir::Read(byWindow));
    }
}

// One movie passes back and forth between the two, and the bytes saved after a step are what a
// later undo or redo must bring back exactly.
TEST_F(WindowAndToolTest, EachUndoesWhatTheOtherDid)
{
    const Bytes movie = MovieOfFrames(10, 0x27);
    const std::string path = dir.Write("shared.pxr", movie);

    // The window's Insert, undone by the tool.
    const std::string pattern = dir.File("a.pat");
    ASSERT_EQ(Tool({"pattern", pattern, "--players", "3", "--hold", "1:A"}).status, 0);
    OpenMovieAt(path);
    ClickPicking(Controls().cmdLoad, pattern);
    EnterRange("2", "4");
    Click(Controls().cmdInsert);
    // While the window holds it, the tool is refused at once.
    CliRun run = Tool({"undo", path});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "plix-tindrel-cli: " + path + ": File already open\n");
    // Closing lets go of the movie, so the undo refused a moment ago now goes through.
    CloseMovie();
    const Bytes byWindow = TempDir::Read(path);
    ASSERT_NE(byWindow, movie);
    run = Tool({"undo", path});
    EXPECT_EQ(run.status, 0) << run.err;
    // Start 2 with duration 4 ends at frame 2 + 4 - 1 = 5.
    EXPECT_EQ(run.out, "Undo Insert into frames 2 to 5\n");
    EXPECT_EQ(TempDir::Read(path), movie);

    // The tool's format change and redo, undone and redone by the window.
    ASSERT_EQ(Tool({"redo", path}).status, 0);
    EXPECT_EQ(TempDir::Read(path), byWindow);
    ASSERT_EQ(Tool({"format", path, "--players", "2"}).status, 0);
    const Bytes twoPlayer = TempDir::Read(path);
    OpenMovieAt(path);
    EXPECT_TRUE(Shows2PlayerLayout());
    // The window has changed nothing since this opening; what it can undo comes from the history
    // the tool added to.
    ASSERT_TRUE(Controls().mnuUndo->isEnabled());
    Trigger(Controls().mnuUndo);
    EXPECT_EQ(TempDir::Read(path), byWindow);
    EXPECT_FALSE(Shows2PlayerLayout());
    // The second undo reaches past the tool's format change to the insert from the window's
    // earlier opening, which the tool has since undone and redone.
    Trigger(Controls().mnuUndo);
    EXPECT_EQ(TempDir::Read(path), movie);
    // One redo remakes the insert and leaves the format change undone, which the history below
    // shows and the tool's redo then picks up.
    Trigger(Controls().mnuRedo);
    EXPECT_EQ(TempDir::Read(path), byWindow);
    CloseMovie();
    EXPECT_EQ(WithoutTimes(Tool({"history", path}).out),
              "0 Opened as it was\n1 Insert into frames 2 to 5\n2 2-Player format (undone)\n");
    ASSERT_EQ(Tool({"redo", path}).status, 0);
    EXPECT_EQ(TempDir::Read(path), twoPlayer);
    EXPECT_TRUE(prompter.Done());
}

// These steps change the movie's length, so undo must restore the frame count as well as the
// bytes: 10 frames, 13 after the insert of 3, 11 after the delete of 2.
TEST_F(WindowAndToolTest, TheWindowTakesBackAndRemakesTheToolsFrameMoves)
{
    const Bytes movie = MovieOfFrames(10, 0x27);
    const std::string path = dir.Write("moved.pxr", movie);
    ASSERT_EQ(Tool({"insert-frames", path, "--at=4", "--count=3"}).status, 0);
    const Bytes inserted = TempDir::Read(path);
    ASSERT_EQ(Tool({"delete-frames", path, "--start=1", "--duration=2"}).status, 0);
    const Bytes deleted = TempDir::Read(path);
    // The three states must differ, or the comparisons after undo and redo could not tell one step
    // from another.
    ASSERT_NE(inserted, movie);
    ASSERT_NE(deleted, inserted);

    OpenMovieAt(path);
    EXPECT_EQ(State().movieLength, MovieMessages::MovieLengthText(11));
    EXPECT_EQ(State().mnuUndoCaption, "&Undo Delete frames 1 to 2");
    Trigger(Controls().mnuUndo);
    EXPECT_EQ(TempDir::Read(path), inserted);
    EXPECT_EQ(State().movieLength, MovieMessages::MovieLengthText(13));
    Trigger(Controls().mnuUndo);
    EXPECT_EQ(TempDir::Read(path), movie);
    EXPECT_EQ(State().movieLength, MovieMessages::MovieLengthText(10));
    // The delete is left undone on purpose, so that the tool has a step to redo after the window
    // closes.
    Trigger(Controls().mnuRedo);
    EXPECT_EQ(TempDir::Read(path), inserted);
    CloseMovie();

    // The tool goes on where the window stopped.
    EXPECT_EQ(WithoutTimes(Tool({"history", path}).out),
              "0 Opened as it was\n1 Insert 3 blank frames at frame 4\n2 Delete frames 1 to 2 (undone)\n");
    const CliRun run = Tool({"redo", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TempDir::Read(path), deleted);
}

// While the window holds the movie, the commands that change nothing read
// what it holds, and every change is still refused.
TEST_F(WindowAndToolTest, TheToolReadsAMovieTheWindowHoldsAndChangesNothing)
{
    const Bytes movie = MovieOfFrames(10, 0x27);
    const std::string path = dir.Write("open.pxr", movie);
    const std::string pattern = dir.File("a.pat");
    ASSERT_EQ(Tool({"pattern", pattern, "--players", "3", "--hold", "1:A"}).status, 0);
    // What the tool prints about the same bytes where no one holds them.
    const auto readFree = [&](const std::string& command, const Bytes& bytes) {
        // The copy has another path, so equal output also means that the text does not depend on
        // the movie's name.
        return Tool({command, dir.Write("free.pxr", bytes)}).out;
    };
    OpenMovieAt(path);
    ClickPicking(Controls().cmdLoad, pattern);
    EnterRange("2", "4");
    Click(Controls().cmdInsert);
    // Read while the window still holds the movie: the insert is in the file before any close.
    const Bytes inserted = TempDir::Read(path);
    ASSERT_NE(inserted, movie);

    for (const char* command : {"show", "info"}) {
        SCOPED_TRACE(command);
        const CliRun run = Tool({command, path});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, readFree(command, inserted));
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(WithoutTimes(Tool({"history", path}).out), "0 Opened as it was\n1 Insert into frames 2 to 5\n");
    // The insert above gives undo a step to take back, so its refusal comes from the movie being
    // held and not from an empty history. The first list spells out its type because the loop
    // cannot deduce one from nested braces alone.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"insert", path, "--start=1", "--duration=1", "--hold=1:B"},
          {"undo", path},
          {"format", path, "--players=2"},
          {"recover", path, "--restore"}}) {
        SCOPED_TRACE(arguments.front());
        const CliRun run = Tool(arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "plix-tindrel-cli: " + path + ": File already open\n");
    }
    EXPECT_EQ(TempDir::Read(path), inserted);

    // After an undo in the window the tool must show the original bytes and mark the step undone,
    // so its reads follow the window's changes as they happen.
    Trigger(Controls().mnuUndo);
    EXPECT_EQ(Tool({"show", path}).out, readFree("show", movie));
    EXPECT_EQ(WithoutTimes(Tool({"history", path}).out),
              "0 Opened as it was\n1 Insert into frames 2 to 5 (undone)\n");
    CloseMovie();
    EXPECT_TRUE(prompter.Done());
}

}  // namespace
}  // namespace plix::testing
