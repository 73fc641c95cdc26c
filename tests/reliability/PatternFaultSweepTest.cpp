// Every file operation of Load Pattern and Save Pattern failing in turn,
// through the real window: a failed load changes nothing it should not, a
// failed save leaves the old file or the new one and never a temporary, and
// channels 2 and 3 are closed after every run.
#include "app/MainControls.h"
#include "tests/reliability/FaultSweep.h"
#include "tests/reliability/OpenDescriptors.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/WindowState.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QPushButton>

#include <unistd.h>

#include <optional>

namespace plix::testing {
namespace {

using Box = RecordingPrompter::Box;
using Boxes = std::vector<Box>;

// A pattern file is eight bytes: four fixed ones, the format (1 for 3-player, 0 for 2-player) and
// one byte for each row of buttons.
Bytes PatternBytes(std::uint8_t format, std::uint8_t row1, std::uint8_t row2, std::uint8_t row3)
{
    return {'R', 'Z', 'K', '?', format, row1, row2, row3};
}

// Row bytes hold a held button as a 1 bit, column k + 1 in bit k.
PatternCells CellsOf(std::uint8_t row1, std::uint8_t row2, std::uint8_t row3)
{
    const std::uint8_t rows[] = {row1, row2, row3};
    // 0x5A, binary 01011010, sets cells 1, 3, 4 and 6 of its row. No inversion is needed here,
    // unlike in a movie record, where a held button is a 0 bit.
    PatternCells cells{};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 8; ++k) cells[r][k] = ((rows[r] >> k) & 1) != 0;
    return cells;
}

// One load. `windowIn3Player` is the format before the load, so with a movie open it must agree
// with bit 0x20 of `movieFlag`, because opening a movie sets the window's format.
struct LoadCase {
    const char* name;
    bool windowIn3Player;
    std::optional<std::uint8_t> movieFlag;  // a movie is open when set
    std::uint8_t patternFormat;
};

// A load can end in several ways, and the boxes shown select the one to check: the movie could not
// be checked before the warning, success, a failed format change, or a failed chooser or read.
// Only the last leaves the rows unloaded. Each earlier branch returns, so the order of the checks
// matters.
TEST(PatternFaultSweep, LoadChangesOnlyWhatItsOutcomeAllows)
{
    // Only the fourth case has both an open movie and a pattern of the other format, so it alone
    // brings up the two questions and writes to the movie.
    const LoadCase cases[] = {
        {"no movie, pattern in the window's format", true, std::nullopt, 1},
        {"no movie, a 2-player pattern switches the window unasked", true, std::nullopt, 0},
        {"no movie, a 3-player pattern switches a 2-player window", false, std::nullopt, 1},
        {"movie open, a pattern of the other format switches the movie", true, 0x27, 0},
        {"movie open, a pattern in the movie's format", false, 0xDF, 0},
    };
    const std::uint8_t rows[] = {0x5A, 0xC3, 0x0F};
    const PatternCells loaded = CellsOf(rows[0], rows[1], rows[2]);
    int runs = 0;
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool patternIn3Player = c.patternFormat == 1;
        const bool switches = patternIn3Player != c.windowIn3Player;
        runs += Sweep([&](const FaultKind& kind, std::uint64_t nth) {
            SweepWindow w;
            const MainControls& controls = w.window.Controls();
            // A new window starts in 3-player format, so one click gives the 2-player one.
            if (!c.windowIn3Player) w.Click(controls.chk3Player);
            std::string moviePath;
            Bytes movie;
            if (c.movieFlag) {
                movie = MovieOfLength(64 + 3 * 5, *c.movieFlag);
                moviePath = w.dir.Write("movie.pxr", movie);
                w.OpenUnfaulted(moviePath);
            }
            const Bytes pattern = PatternBytes(c.patternFormat, rows[0], rows[1], rows[2]);
            const std::string path = w.dir.Write("in.pat", pattern);
            const WindowState before = WindowState::Of(w.window);
            // Guards the table: a `movieFlag` that contradicts `windowIn3Player` would make
            // `switches` wrong and every expectation below with it.
            EXPECT_EQ(before.bln3Player, c.windowIn3Player);
            const int descriptors = OpenDescriptors();

            w.picker.WillPick(path);
            const bool fired = w.RunFaulted(kind, nth, [&] { w.Click(controls.cmdLoad); });

            const bool movieOpen = w.Channels().IsOpen(1);
            EXPECT_FALSE(w.Channels().IsOpen(2) || w.Channels().IsOpen(3));
            // The count before the load already includes an open movie. A movie still open gives 1
            // - 1 = 0, one closed by a failed format change gives 0 - 1 = -1, and no movie gives
            // 0. The pattern file must add nothing.
            EXPECT_EQ(OpenDescriptors(), descriptors + (movieOpen ? 1 : 0) - (c.movieFlag ? 1 : 0));
            EXPECT_EQ(TempDir::Read(path), pattern);

            WindowState loadedState = before;
            loadedState.cells = loaded;
            WindowState switchedState = loadedState;
            switchedState.bln3Player = switchedState.chk3PlayerChecked = patternIn3Player;
            switchedState.shows2PlayerLayout = !patternIn3Player;
            // The menu marks follow the format only while a movie is open; without one they must
            // stay as they were when the window switches.
            if (c.movieFlag) {
                switchedState.mnuChecked[0] = !patternIn3Player;
                switchedState.mnuChecked[1] = patternIn3Player;
            }
            Bytes switchedMovie = movie;
            // Flipping bit 0x20 turns 0x27 into 0x07 and leaves the other bits alone. The result
            // is used only in a case that switches.
            if (c.movieFlag) switchedMovie[22] = static_cast<std::uint8_t>(*c.movieFlag ^ 0x20);

            Boxes questions;
            // Format 0 plus 2 names the 2-player format. The second text is the warning for
            // leaving 3-player format; a case switching a movie the other way would need the
            // warning about the X, Y, Z and Mode buttons instead.
            if (c.movieFlag && switches) {
                questions = {
                    {true, "Inconsistent format",
                     "This pattern is for use with " + std::to_string(c.patternFormat + 2) +
                         "-player format.\r\nDo you want to change to this format?"},
                    {true, "Warning",
                     "Changing this setting will change the controller format in the movie file.\r\n"
                     "This can have undesired effects if the controller data uses the third player.  "
                     "Continue?"}};
            }
            Boxes shown = w.Boxes();
            // A history that could not keep the change asks after the
            // warning (answered Yes), and the change goes on without it.
            if (c.movieFlag && switches && shown.size() > 2 && shown[2] == CannotKeepQuestion(kind.shownCode))
                shown.erase(shown.begin() + 2);
            // Both questions answered and then an error: the format change failed after the
            // warning, which is the outcome that closes the movie.
            Boxes formatFailure = questions;
            formatFailure.push_back(FileIoError(MovieReadFailureText(kind.shownCode)));
            if (c.movieFlag && switches && shown == Boxes{questions[0], formatFailure.back()}) {
                // The movie could not be checked before the warning: nothing
                // written, the movie stays open, the rows still load.
                ExpectState(loadedState, WindowState::Of(w.window));
                EXPECT_TRUE(movieOpen);
                EXPECT_EQ(TempDir::Read(moviePath), movie);
                return fired;
            }

            // When nothing has to be asked, `questions` is empty, so this also covers the silent
            // loads. A fault may have fired here as well, as long as the load still completed.
            if (shown == questions) {
                if (c.movieFlag && switches) {
                    // Without a fault the format change is a step Undo names;
                    // with one, the menu names whatever step the history kept.
                    if (fired) {
                        switchedState = WithHistoryMenu(switchedState, w.window);
                    } else {
                        switchedState.mnuUndoCaption =
                            patternIn3Player ? "&Undo 3-Player format" : "&Undo 2-Player format";
                        switchedState.mnuUndoEnabled = true;
                    }
                }
                ExpectState(switches ? switchedState : loadedState, WindowState::Of(w.window));
                EXPECT_EQ(movieOpen, c.movieFlag.has_value());
                if (c.movieFlag) {
                    EXPECT_EQ(TempDir::Read(moviePath), switches ? switchedMovie : movie);
                }
                return fired;
            }
            if (c.movieFlag && switches && shown == formatFailure) {
                // The format change failed and closed the movie; the rows
                // still load, into the unchanged format.
                WindowState closed = loadedState;
                // The format fields stay at their old values, because the change did not succeed
                // even if its byte reached the file.
                closed.channel1Open = false;
                closed.movieOpen = false;
                ExpectState(closed, WindowState::Of(w.window));
                EXPECT_FALSE(movieOpen);
                const Bytes now = TempDir::Read(moviePath);
                // The flag is a single byte, so a failed write leaves it either old or new.
                EXPECT_TRUE(now == movie || now == switchedMovie);
                return fired;
            }
            const bool chooserFailed = shown == Boxes{FileIoError(ChooserFailureText(kind.shownCode))};
            // Exactly this one box is accepted, so a pattern that cannot be read must be found out
            // before any question is asked and before the rows or the movie change.
            const bool readFailed = shown == Boxes{FileIoError("Error reading from file")};
            EXPECT_TRUE(chooserFailed || readFailed)
                << shown.size() << " boxes, first \"" << (shown.empty() ? "" : shown.front().text) << "\"";
            ExpectState(before, WindowState::Of(w.window));
            EXPECT_EQ(movieOpen, c.movieFlag.has_value());
            if (c.movieFlag) {
                EXPECT_EQ(TempDir::Read(moviePath), movie);
            }
            return fired;
        });
    }
    ReportRuns("load a pattern", runs);
}

// One save. Without `old` there is no file at the chosen path, and the overwrite question must not
// appear.
struct SaveCase {
    const char* name;
    bool windowIn3Player;
    std::optional<Bytes> old;  // the file being replaced, if any
};

// Success and failure share most checks: a save changes nothing in the window, leaves no channel
// or descriptor open, and leaves at most the one file in the directory. What the file holds is
// then judged by the boxes shown.
TEST(PatternFaultSweep, SaveLeavesTheOldFileOrTheNewOneAndNoTemporary)
{
    // Each old file differs from its replacement in the format and in all three rows, so a mixture
    // of the two would match neither.
    const SaveCase cases[] = {
        {"a new 3-player pattern file", true, std::nullopt},
        {"a 3-player pattern replacing an existing file", true, PatternBytes(0, 0x01, 0x02, 0x03)},
        {"a 2-player pattern replacing an existing file", false, PatternBytes(1, 0xF0, 0x0F, 0x55)},
    };
    PatternCells cells{};
    cells[0][1] = cells[0][6] = true;                // 0x42
    cells[1][0] = true;                              // 0x01
    for (int k = 4; k < 8; ++k) cells[2][k] = true;  // 0xF0
    int runs = 0;
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes written = PatternBytes(c.windowIn3Player ? 1 : 0, 0x42, 0x01, 0xF0);
        runs += Sweep([&](const FaultKind& kind, std::uint64_t nth) {
            SweepWindow w;
            const MainControls& controls = w.window.Controls();
            if (!c.windowIn3Player) w.Click(controls.chk3Player);
            w.window.Editor().SetCells(cells);
            w.window.DrawPattern();
            const std::string path = c.old ? w.dir.Write("out.pat", *c.old) : w.dir.File("out.pat");
            const WindowState before = WindowState::Of(w.window);
            const int descriptors = OpenDescriptors();

            w.picker.WillPick(path);
            const bool fired = w.RunFaulted(kind, nth, [&] { w.Click(controls.cmdSave); });

            EXPECT_FALSE(w.Channels().IsOpen(1) || w.Channels().IsOpen(2) || w.Channels().IsOpen(3));
            EXPECT_EQ(OpenDescriptors(), descriptors);
            // Compared in full for successful runs too, since saving must not alter the pattern or
            // any other part of the window.
            ExpectState(before, WindowState::Of(w.window));

            Boxes shown = w.Boxes();
            const Box question{
                true, "Overwrite file?",
                "Warning - the file " + path + " already exists.\r\nDo you want to overwrite?"};
            const bool asked = !shown.empty() && shown.front() == question;
            if (asked) shown.erase(shown.begin());
            if (!c.old) {
                EXPECT_FALSE(asked);
            }

            // A failed save of a new pattern may leave no file at all, so existence is tested
            // first. It decides both the expected listing and whether there are bytes to read.
            const bool exists = ::access(path.c_str(), F_OK) == 0;
            EXPECT_EQ(w.dir.Entries(),
                      exists ? std::vector<std::string>{"out.pat"} : std::vector<std::string>{})
                << "a temporary file was left behind";
            const std::optional<Bytes> now =
                exists ? std::optional<Bytes>(TempDir::Read(path)) : std::nullopt;
            // The one way past the question: the chooser's existence test is
            // the first operation, and a file it cannot test counts as new.
            if (c.old && !asked && nth > 1) {
                EXPECT_EQ(now, c.old) << "replaced without asking";
            }
            if (shown.empty()) {
                // No error box promises a complete new file, whether or not a fault fired on the
                // way.
                EXPECT_EQ(now, written);
                return fired;
            }
            const bool chooserFailed = shown == Boxes{FileIoError(ChooserFailureText(kind.shownCode))};
            const bool writeFailed = shown == Boxes{FileIoError("Error writing to file")};
            EXPECT_TRUE(chooserFailed || writeFailed)
                << shown.size() << " boxes, first \"" << shown.front().text << "\"";
            // For a new pattern `old` is empty, and so is `now` when no file exists, so "the old
            // file" then means none at all. A file cut short or half replaced equals neither side.
            EXPECT_TRUE(now == c.old || now == written)
                << "the file holds neither the old nor the new pattern";
            return fired;
        });
    }
    ReportRuns("save a pattern", runs);
}

}  // namespace
}  // namespace plix::testing
