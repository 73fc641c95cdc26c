// The window against real processes and real file system objects, with no
// fault seam: a movie held by a second process, FIFOs and directories where
// a file is expected, a sparse movie too long for 32-bit frame numbers, and
// names with spaces and non-ASCII letters.
#include "app/MainControls.h"
#include "app/frmInputEdit.h"
#include "session/MovieMessages.h"
#include "tests/reliability/PipedProgram.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowDriver.h"
#include "tests/support/WindowState.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plix::testing {
namespace {

class RealProcessTest : public ::testing::Test, public WindowDriver<> {
protected:
    // The box must be queued before the click that brings it up.
    void ExpectFileError(const std::string& text) { prompter.ExpectMessage("File I/O Error", text); }
};

// The lock is tested across processes, since a second channel in the same process might be treated
// differently by the system. The inner block ends the holder before the file is opened again.
TEST_F(RealProcessTest, AMovieHeldByAnotherProcessIsAlreadyOpenAndStaysUnchanged)
{
    const Bytes movie = MovieOfLength(64 + 3 * 4, 0x20);
    const std::string path = dir.Write("held.pxr", movie);
    const WindowState before = State();
    {
        PipedProgram holder({PLIX_HOLD_MOVIE_PROGRAM, path});
        // The holder prints this after it has acquired the file. Without waiting for the line, the
        // window could get to the movie first.
        ASSERT_EQ(holder.ReadLine(), "held");

        ExpectFileError("File already open");
        ClickPicking(Controls().cmdOpen, path);
        EXPECT_TRUE(prompter.Done());
        EXPECT_FALSE(window.Channels().IsOpen(1));
        ExpectState(before, State());
        EXPECT_EQ(holder.Finish(), 0);
    }
    EXPECT_EQ(TempDir::Read(path), movie);

    // Once the other process has let go, the same file opens.
    ClickPicking(Controls().cmdOpen, path);
    // The earlier refusal must leave no trace: 12 bytes after the header are 4 frames, and flag
    // 0x20 means 3-player.
    ExpectState(MovieOpened(before, path, 4, true), State());
}

TEST_F(RealProcessTest, TheWindowsOwnMovieCannotBeTakenByASecondProcess)
{
    const std::string path = dir.Write("mine.pxr", MovieOfLength(64 + 3 * 2, 0x20));
    ClickPicking(Controls().cmdOpen, path);
    ASSERT_TRUE(window.Channels().IsOpen(1));

    PipedProgram second({PLIX_HOLD_MOVIE_PROGRAM, path});
    // The holding program prints the error number of its own attempt; the window puts the same
    // condition into words as "File already open".
    EXPECT_EQ(second.ReadLine(), "error 55");
    // The program waits for the end of its input after an error as well, so Finish is needed here
    // too. Its status 1 stands for a file it did not get.
    EXPECT_EQ(second.Finish(), 1);
}

struct OddFileCase {
    const char* name;
    bool fifo;  // else a directory
    enum Command { Open, Load, Save } command;
};

// A plain blocking open of a FIFO waits until something opens the other end, and nothing does
// here. A command that opened it that way would never return, and the test would hang instead of
// failing.
TEST_F(RealProcessTest, FifosAndDirectoriesAreRefusedWithoutHanging)
{
    const OddFileCase cases[] = {
        {"a FIFO chosen as the movie", true, OddFileCase::Open},
        {"a directory chosen as the movie", false, OddFileCase::Open},
        {"a FIFO chosen as the pattern to load", true, OddFileCase::Load},
        {"a directory chosen as the pattern to load", false, OddFileCase::Load},
        {"a FIFO chosen as the pattern to save", true, OddFileCase::Save},
        {"a directory chosen as the pattern to save", false, OddFileCase::Save},
    };
    for (const OddFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case lets the same name be a FIFO once and a directory the next
        // time, and makes the listing below exact.
        TempDir place;
        const std::string path = place.File("odd.pat");
        ASSERT_EQ(c.fifo ? ::mkfifo(path.c_str(), 0644) : ::mkdir(path.c_str(), 0755), 0)
            << std::strerror(errno);
        const WindowState before = State();

        ExpectFileError("Path/File access error");
        QPushButton* button = c.command == OddFileCase::Open   ? Controls().cmdOpen
                              : c.command == OddFileCase::Load ? Controls().cmdLoad
                                                               : Controls().cmdSave;
        ClickPicking(button, path);

        EXPECT_TRUE(prompter.Done());
        ExpectState(before, State());
        // A refused file must not leave its channel taken, whichever of the three the command
        // uses.
        for (int channel = 1; channel <= 3; ++channel) EXPECT_FALSE(window.Channels().IsOpen(channel));
        EXPECT_EQ(place.Entries(), std::vector<std::string>{"odd.pat"}) << "nothing is created beside it";
        // `stat` looks at the path without opening it, so checking a FIFO cannot block.
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_TRUE(c.fifo ? S_ISFIFO(info.st_mode) : S_ISDIR(info.st_mode)) << "it is left as it was";
    }
}

// A movie of `frames` records made sparse: only the header is written.
std::string SparseMovie(const TempDir& dir, std::int64_t frames)
{
    const std::string path = dir.Write("long.pxr", MovieOfLength(64, 0x20));
    const int fd = ::open(path.c_str(), O_WRONLY);
    // Extending with `ftruncate` leaves a hole that reads as zeros, so the 6 GB need no such space
    // on a file system with sparse files. Where it fails the result is an empty path, and the
    // callers skip their test.
    const bool grown = fd >= 0 && ::ftruncate(fd, 64 + 3 * frames) == 0;
    if (fd >= 0) ::close(fd);
    return grown ? path : std::string();
}

TEST_F(RealProcessTest, ASparseMovieBeyond32BitFrameNumbersIsRefusedUnchanged)
{
    // One more than the largest signed 32-bit number, 2147483647. The file is 64 + 3 * 2147483648
    // = 6442451008 bytes long.
    const std::int64_t frames = 2147483648LL;
    const std::string path = SparseMovie(dir, frames);
    if (path.empty()) GTEST_SKIP() << "the file system of " << dir.Path() << " holds no 6 GB sparse file";
    const WindowState before = State();

    prompter.ExpectMessage("Invalid File", "File is not a valid PXR file");
    ClickPicking(Controls().cmdOpen, path);

    EXPECT_TRUE(prompter.Done());
    EXPECT_FALSE(window.Channels().IsOpen(1));
    ExpectState(before, State());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Only the length is compared, as reading the whole file back would take more than 6 GB of
    // memory.
    EXPECT_EQ(info.st_size, 64 + 3 * frames);
}

TEST_F(RealProcessTest, ASparseMovieOfTheLargest32BitFrameCountOpensAndTakesItsLastFrame)
{
    // The largest count that is still accepted, one below the refused one above, so the two tests
    // pin the limit from both sides.
    const std::int64_t frames = 2147483647LL;
    const std::string path = SparseMovie(dir, frames);
    if (path.empty()) GTEST_SKIP() << "the file system of " << dir.Path() << " holds no 6 GB sparse file";
    const WindowState before = State();

    ClickPicking(Controls().cmdOpen, path);
    ExpectState(MovieOpened(before, path, 2147483647, true), State());

    // With the start at the limit even start + 1 no longer fits in 32 bits, so this catches range
    // arithmetic that overflows on the way to a valid last frame.
    Controls().txtStart->setText("2147483647");
    Click(Controls().cmdInsert);
    EXPECT_TRUE(prompter.Done());
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::uint8_t last[3] = {};
    // The last record starts at 64 + 3 * 2147483646 = 6442451002, past what a 32-bit offset can
    // hold. Both the hole and the buffer are zero, so 0xFF can only come from the insertion.
    EXPECT_EQ(::pread(fd, last, 3, 64 + 3 * (frames - 1)), 3);
    ::close(fd);
    EXPECT_EQ(last[0], 0xFF);  // an empty pattern holds no button
    EXPECT_EQ(last[1], 0xFF);
    EXPECT_EQ(last[2], 0xFF);
}

TEST_F(RealProcessTest, NamesWithSpacesAndNonAsciiLettersWorkThroughTheWindow)
{
    const std::string movieName = "Fïlm mit Leerzeichen ✓.pxr";
    const Bytes movie = MovieOfLength(64 + 3 * 3, 0x20);
    const std::string moviePath = dir.Write(movieName, movie);
    ClickPicking(Controls().cmdOpen, moviePath);
    ASSERT_TRUE(window.Channels().IsOpen(1));
    // The path is UTF-8 bytes on disk and UTF-16 in the field, so the comparison decodes it first.
    EXPECT_EQ(Controls().txtFile->text(), QString::fromUtf8(moviePath.c_str()));

    Controls().txtStart->setText("2");
    Click(Controls().cmdInsert);
    EXPECT_EQ(TempDir::Read(moviePath),
              AfterSingleWrites(movie, 2, 2, {0xFF, 0xFF, 0xFF}, {true, true, true}, 3));

    const std::string patternPath = dir.File("mönster ☺ 1.pat");
    PatternCells cells{};
    cells[1][3] = true;
    window.Editor().SetCells(cells);
    ClickPicking(Controls().cmdSave, patternPath);
    // Bit 3 of the second byte is 0x08. In a pattern file a held button is a 1 bit, the reverse of
    // the movie, where it is a 0 bit.
    EXPECT_EQ(TempDir::Read(patternPath), (Bytes{'R', 'Z', 'K', '?', 1, 0x00, 0x08, 0x00}));
    // The full listing shows that both names were stored byte for byte and that saving left no
    // temporary file.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{movieName, "mönster ☺ 1.pat"}));

    // Reset first, so that the cells compared below have to come from the file.
    Click(Controls().cmdReset);
    ClickPicking(Controls().cmdLoad, patternPath);
    EXPECT_EQ(window.Editor().Cells(), cells);
    EXPECT_TRUE(prompter.Done());
}

// Runs a shell script as another program would, with the movie's path as $1.
int RunShell(const std::string& script, const std::string& path)
{
    // After `-c` and the script, "sh" becomes $0 and the path $1. Passed this way the path is
    // never parsed as shell text, so spaces in it do no harm.
    PipedProgram shell({"/bin/sh", "-c", script, "sh", path});
    return shell.Finish();
}

// After the rename the window's descriptor still refers to the old file, which no longer has a
// name. An insertion written there would seem to work and be lost, so it must be refused.
TEST_F(RealProcessTest, AMovieReplacedAsAnEmulatorSavesIsNeverWrittenThroughItsOldFile)
{
    const std::string path = dir.Write("run.pxr", MovieOfFrames(40));
    ClickPicking(Controls().cmdOpen, path);
    ASSERT_TRUE(window.Channels().IsOpen(1));
    // A new file written beside it, then renamed over its name.
    ASSERT_EQ(
        RunShell("cp \"$1\" \"$1.new\" && printf X | dd of=\"$1.new\" bs=1 seek=100 conv=notrunc 2>/dev/null "
                 "&& mv \"$1.new\" \"$1\"",
                 path),
        0);
    // Read after the script has ended, so it holds the new file with its X at offset 100. That is
    // in frame 13, as (100 - 64) / 3 = 12 records come before it, well outside the frames 1 to 5
    // asked for.
    const Bytes replaced = TempDir::Read(path);

    Controls().txtStart->setText(QStringLiteral("1"));
    Controls().txtDuration->setText(QStringLiteral("5"));
    prompter.ExpectMessage("Movie changed", MovieMessages::kMovieChangedText);
    Click(Controls().cmdInsert);
    EXPECT_TRUE(prompter.Done());
    EXPECT_EQ(TempDir::Read(path), replaced) << "the file under the name is left alone";
    EXPECT_EQ(Controls().txtStart->text(), QStringLiteral("1")) << "nothing inserted, nothing moved on";

    // The window stays; Close works as usual and the new file opens.
    Click(Controls().cmdOpen);
    // The click before closed the old movie, so this one opens the path afresh and gets the file
    // now under that name.
    ClickPicking(Controls().cmdOpen, path);
    EXPECT_TRUE(window.Channels().IsOpen(1));
    EXPECT_TRUE(prompter.Done());
}

// Undo would put old bytes over what another program wrote meanwhile, so it must notice the change
// and write nothing.
TEST_F(RealProcessTest, AByteChangedInTheRangeByAnotherProgramStopsUndo)
{
    const Bytes movie = MovieOfFrames(40);
    const std::string path = dir.Write("run.pxr", movie);
    ClickPicking(Controls().cmdOpen, path);
    Controls().txtStart->setText(QStringLiteral("3"));
    Controls().txtDuration->setText(QStringLiteral("5"));
    // Frames 3 to 7 are the bytes from 64 + 3 * 2 = 70 to 84. The script below changes offset 70,
    // the first byte that undo would restore.
    Click(Controls().cmdInsert);
    const QAction* undo = Controls().mnuUndo;
    ASSERT_TRUE(undo->isEnabled());
    // The file's time is set apart from ours: the clock may not tick between
    // two writes this close.
    ASSERT_EQ(
        RunShell(
            "printf Y | dd of=\"$1\" bs=1 seek=70 conv=notrunc 2>/dev/null && touch -m -d 2001-01-01 \"$1\"",
            path),
        0);
    const Bytes changed = TempDir::Read(path);

    prompter.ExpectMessage("Movie changed", MovieMessages::kMovieChangedText);
    Controls().mnuUndo->trigger();
    EXPECT_TRUE(prompter.Done());
    // The whole file is compared, so an undo that skipped the foreign byte but restored the others
    // would fail too.
    EXPECT_EQ(TempDir::Read(path), changed);
}

}  // namespace
}  // namespace plix::testing
