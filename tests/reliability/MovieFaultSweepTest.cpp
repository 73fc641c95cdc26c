// Every file operation of Open, Insert and the Controller menu failing in
// turn, through the real window: after each run the message, the movie's
// bytes, the channels, the descriptors and the window state must be ones
// the design allows for that failure.
#include "app/MainControls.h"
#include "session/MovieMessages.h"
#include "session/MovieObserver.h"
#include "tests/reliability/FaultSweep.h"
#include "tests/reliability/OpenDescriptors.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/WindowState.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace plix::testing {
namespace {

using Box = RecordingPrompter::Box;
using Boxes = std::vector<Box>;

// Expected results are worked out from the bytes: a movie is a 64-byte header and three bytes a
// frame, and a last record that is cut short still counts. So 64 + 3 * 9 + 2 = 93 bytes are 10
// frames, as 94 bytes are. Bit 0x20 of `flag` decides `threePlayer`: 0x27 has it, 0xDF has not.
struct OpenCase {
    const char* name;
    std::size_t length;
    std::uint8_t flag;
    int frames;
    bool threePlayer;
};

// Each run builds a window and a movie of its own, so what one fault leaves behind cannot reach
// the next run. The boxes shown decide which end state is expected: none means fully open, one
// known message means closed or half opened, anything else fails.
TEST(MovieFaultSweep, OpenLeavesTheMovieUnchangedAndTheWindowInADesignedState)
{
    const OpenCase cases[] = {
        {"3-player movie, window already in its format", 64 + 3 * 10, 0x27, 10, true},
        {"2-player movie with a short last record switches the layout", 64 + 3 * 9 + 2, 0xDF, 10, false},
    };
    int runs = 0;
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        runs += Sweep([&](const FaultKind& kind, std::uint64_t nth) {
            SweepWindow w;
            const Bytes original = MovieOfLength(c.length, c.flag);
            const std::string path = w.dir.Write("movie.pxr", original);
            const WindowState before = WindowState::Of(w.window);
            // Counted after the window is built, so that the movie's own descriptor is the one
            // difference an open may make below.
            const int descriptors = OpenDescriptors();

            // The choice is queued before the faulted call, which leaves nothing but the click
            // itself inside it.
            w.picker.WillPick(path);
            const bool fired = w.RunFaulted(kind, nth, [&] { w.Click(w.window.Controls().cmdOpen); });

            const WindowState after = WindowState::Of(w.window);
            const bool open = w.Channels().IsOpen(1);
            EXPECT_EQ(TempDir::Read(path), original);
            EXPECT_EQ(w.dir.Entries(), std::vector<std::string>{"movie.pxr"});
            EXPECT_EQ(OpenDescriptors(), descriptors + (open ? 1 : 0));
            EXPECT_FALSE(w.Channels().IsOpen(2) || w.Channels().IsOpen(3));

            const Boxes& shown = w.Boxes();
            // A fault may have fired without a box, for instance in an operation whose result does
            // not matter. That is accepted only with the movie open and the window in the same
            // state as after a faultless open.
            if (shown.empty()) {
                EXPECT_TRUE(open);
                ExpectState(MovieOpened(before, path, c.frames, c.threePlayer), after);
                // Returning here skips the second open below: with a movie open the same button
                // would close it.
                return fired;
            }
            EXPECT_FALSE(open) << "a failed open must leave channel 1 closed";
            // The whole list is compared, so a second box after the right one fails too.
            if (shown == Boxes{FileIoError(ChooserFailureText(kind.shownCode))}) {
                ExpectState(before, after);
            } else if (shown == Boxes{FileIoError(MovieReadFailureText(kind.shownCode))}) {
                // The signature or the length could not be read (nothing
                // changed), or the format byte (the first steps stay done).
                if (after.cmdInsertEnabled)
                    ExpectState(HalfOpened(before, path), after);
                else
                    ExpectState(before, after);
            } else {
                // This does not end the run, so the retry below is still checked. `shown` is not
                // empty here, which `front()` needs.
                ADD_FAILURE() << "boxes not allowed for this failure: " << shown.size() << ", first \""
                              << shown.front().text << "\"";
            }
            // Whatever failed, the next Open of the same file works.
            w.OpenUnfaulted(path);
            // The expectation is built from `before`, not from `after`, so anything a half-done
            // open left in the window and a good one does not overwrite shows up here.
            ExpectState(MovieOpened(before, path, c.frames, c.threePlayer), WindowState::Of(w.window));
            return fired;
        });
    }
    ReportRuns("open a movie", runs);
}

// `start` and `duration` are the texts typed into the window, and the test works out the range
// from them: "3" and "4" give frames 3 to 6. `selection` says which of a record's three bytes are
// written.
struct InsertCase {
    const char* name;
    std::size_t length;
    int frames;
    const char* start;
    const char* duration;
    ByteChoice selection;
};

// The order of the single-byte writes is part of what is tested. After a failure the file must
// equal the original with the first k writes made, for some k, so a write out of order or outside
// the range is found.
TEST(MovieFaultSweep, InsertWritesAPrefixOfItsOrderAndKeepsTheMovieOpen)
{
    // The pattern: bits 0 and 2 of byte 1, bit 7 of byte 2, all of byte 3;
    // held buttons are 0 bits in the movie.
    PatternCells cells{};
    cells[0][0] = cells[0][2] = true;
    cells[1][7] = true;
    for (bool& cell : cells[2]) cell = true;
    // Each held button clears its bit from 0xFF: 255 - 1 - 4 = 250 for bits 0 and 2, 255 - 128 =
    // 127 for bit 7, and 0 when all eight are held.
    const RecordBytes frameBytes = {250, 127, 0};

    // In the two short movies record 10 starts at offset 64 + 3 * 9 = 91 and the file ends at 93.
    // Its third byte would lie just past the end, so writing it makes the file 94 bytes long.
    const InsertCase cases[] = {
        {"all three bytes of frames in the middle", 64 + 3 * 10, 10, "3", "4", {true, true, true}},
        {"only byte 2 of every frame", 64 + 3 * 10, 10, "1", "10", {false, true, false}},
        {"bytes 1 and 3 of the last frame", 64 + 3 * 10, 10, "10", "1", {true, false, true}},
        {"a range that grows the short last record", 64 + 3 * 9 + 2, 10, "8", "3", {true, true, true}},
        {"only byte 3 of the short last record", 64 + 3 * 9 + 2, 10, "10", "1", {false, false, true}},
    };
    int runs = 0;
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t first = std::stoll(c.start);
        const std::int64_t last = first + std::stoll(c.duration) - 1;
        // The full number of writes, which is both what a finished insertion needs and the upper
        // end of the prefix search below.
        const std::size_t writes = SingleWriteCount(first, last, c.selection);
        runs += Sweep([&](const FaultKind& kind, std::uint64_t nth) {
            SweepWindow w;
            const Bytes original = MovieOfLength(c.length, 0x27);
            const std::string path = w.dir.Write("movie.pxr", original);
            // Opened without faults, so that `nth` counts through the operations of the insertion
            // and not those of Open.
            w.OpenUnfaulted(path);
            const MainControls& controls = w.window.Controls();
            controls.txtStart->setText(QString::fromLatin1(c.start));
            controls.txtDuration->setText(QString::fromLatin1(c.duration));
            QCheckBox* const boxes[] = {controls.chkByte1, controls.chkByte2, controls.chkByte3};
            for (int b = 0; b < 3; ++b) boxes[b]->setChecked(c.selection[b]);
            w.window.Editor().SetCells(cells);
            w.window.DrawPattern();
            const WindowState before = WindowState::Of(w.window);
            // The movie is already open here, so its descriptor is in the count and the number
            // must be the same afterwards.
            const int descriptors = OpenDescriptors();

            const bool fired = w.RunFaulted(kind, nth, [&] { w.Click(controls.cmdInsert); });

            const Bytes now = TempDir::Read(path);
            EXPECT_TRUE(w.Channels().IsOpen(1)) << "the movie stays open after an insertion";
            EXPECT_EQ(OpenDescriptors(), descriptors);
            EXPECT_EQ(w.dir.Entries(), std::vector<std::string>{"movie.pxr"});
            const Bytes done = AfterSingleWrites(original, first, last, frameBytes, c.selection, writes);

            // A history that could not keep the step asks first (answered
            // Yes); then the insertion runs as it would without one.
            Boxes shown = w.Boxes();
            // Only a question at the very front is taken off. One that came later would stay in
            // the list and match none of the outcomes below.
            const bool keptNoHistory = !shown.empty() && shown.front() == CannotKeepQuestion(kind.shownCode);
            if (keptNoHistory) shown.erase(shown.begin());

            // Without a fault the change is a step Undo names; with one, the
            // menu names whatever step the history kept.
            WindowState undoable = before;
            if (fired) {
                // The expected history entries depend on the window's own here, because a fault
                // may or may not have cost the step. The rest of the state still comes from
                // `before`.
                undoable = WithHistoryMenu(before, w.window);
            } else {
                undoable.mnuUndoCaption =
                    "&Undo Insert into frames " + std::to_string(first) + " to " + std::to_string(last);
                undoable.mnuUndoEnabled = true;
            }
            if (shown.empty()) {
                EXPECT_EQ(now, done);
                // After a success the start moves to the last frame written, not to the one after
                // it. Start 3 with duration 4 ends at 6, so the fields then show 6 and 6 + 4 - 1 =
                // 9.
                WindowState advanced = undoable;
                advanced.txtStart = std::to_string(last);
                advanced.txtEnd = std::to_string(last + std::stoll(c.duration) - 1);
                ExpectState(advanced, WindowState::Of(w.window));
            } else if (shown == Boxes{FileIoError(MovieReadFailureText(kind.shownCode))}) {
                EXPECT_EQ(now, original) << "the movie could not be checked: nothing written";
                // Compared with plain `before`, history menu included: an insertion stopped at the
                // check must not leave a step behind.
                ExpectState(before, WindowState::Of(w.window));
            } else {
                EXPECT_EQ(shown, Boxes{FileIoError(InsertFailureText(kind.shownCode))});
                ExpectState(WithHistoryMenu(before, w.window), WindowState::Of(w.window));
                // k = 0 covers a file with nothing written or everything put back, and k =
                // `writes` one where each byte was written and a later operation failed. The
                // search stops at the first match.
                bool prefix = false;
                for (std::size_t k = 0; k <= writes && !prefix; ++k)
                    prefix = now == AfterSingleWrites(original, first, last, frameBytes, c.selection, k);
                EXPECT_TRUE(prefix) << "the file is no prefix of the insertion's single-byte writes";
                // For the short movies the finished insertion has 94 bytes, so a failed one may
                // leave 93 or 94 but no more.
                EXPECT_LE(now.size(), done.size());
            }
            // Done after every outcome, with the contents before and after the insertion, because
            // a history that disagrees with the file would harm the movie only at a later undo or
            // redo.
            w.ExpectHistoryAgrees(path, original, done);
            return fired;
        });
    }
    ReportRuns("insert", runs);
}

// `newFlag` is `flag` with bit 0x20 changed and the others kept: 0x27 without it is 0x07, 0xDF
// with it is 0xFF. The question differs by direction because other controller data is at stake.
struct FormatCase {
    const char* name;
    std::uint8_t flag;
    bool to3Player;
    std::uint8_t newFlag;
    const char* question;
};

// Where the failure falls decides what becomes of the movie. Before the warning it stays open and
// unchanged; after the warning it is closed, and the flag may be the old or the new one.
TEST(MovieFaultSweep, FormatChangeWritesOnlyTheFlagAndCloseStillWorks)
{
    const FormatCase cases[] = {
        {"3-player to 2-player keeps the other flag bits", 0x27, false, 0x07,
         "Changing this setting will change the controller format in the movie file.\r\n"
         "This can have undesired effects if the controller data uses the third player.  Continue?"},
        {"2-player to 3-player keeps the other flag bits", 0xDF, true, 0xFF,
         "Changing this setting will change the controller format in the movie file.\r\n"
         "This can have undesired effects if the controller data uses the X, Y, Z, or Mode buttons.  "
         "Continue?"},
    };
    int runs = 0;
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        runs += Sweep([&](const FaultKind& kind, std::uint64_t nth) {
            SweepWindow w;
            const Bytes original = MovieOfLength(64 + 3 * 10, c.flag);
            Bytes switched = original;
            // The flag is the byte at offset 22. Since `switched` differs from `original` there
            // and nowhere else, comparing whole files also proves that the other bytes were left
            // alone.
            switched[22] = c.newFlag;
            const std::string path = w.dir.Write("movie.pxr", original);
            w.OpenUnfaulted(path);
            const MainControls& controls = w.window.Controls();
            const WindowState before = WindowState::Of(w.window);
            const int descriptors = OpenDescriptors();

            const bool fired = w.RunFaulted(
                kind, nth, [&] { (c.to3Player ? controls.mnu3Player : controls.mnu2Player)->trigger(); });

            const Bytes now = TempDir::Read(path);
            const Box question{true, "Warning", c.question};
            Boxes shown = w.Boxes();
            // The warning comes first unless the movie could not even be checked.
            const bool warned = !shown.empty() && shown.front() == question;
            if (warned) shown.erase(shown.begin());
            if (!shown.empty() && shown.front() == CannotKeepQuestion(kind.shownCode))
                shown.erase(shown.begin());

            // The stored format, the check box, the two menu marks and the layout must change
            // together; a window that switched only some of them fails the comparison.
            WindowState switchedState = before;
            switchedState.bln3Player = switchedState.chk3PlayerChecked = c.to3Player;
            switchedState.mnuChecked[0] = !c.to3Player;
            switchedState.mnuChecked[1] = c.to3Player;
            switchedState.shows2PlayerLayout = !c.to3Player;
            // Without a fault the change is a step Undo names; with one, the
            // menu names whatever step the history kept.
            if (fired) {
                switchedState = WithHistoryMenu(switchedState, w.window);
            } else {
                switchedState.mnuUndoCaption =
                    c.to3Player ? "&Undo 3-Player format" : "&Undo 2-Player format";
                switchedState.mnuUndoEnabled = true;
            }
            // The warning alone, with no error after it, means that the change went through, even
            // if a fault fired on the way.
            if (warned && shown.empty()) {
                EXPECT_EQ(now, switched);
                EXPECT_TRUE(w.Channels().IsOpen(1));
                EXPECT_EQ(OpenDescriptors(), descriptors);
                ExpectState(switchedState, WindowState::Of(w.window));
            } else if (!warned) {
                EXPECT_EQ(shown, Boxes{FileIoError(MovieReadFailureText(kind.shownCode))});
                EXPECT_EQ(now, original);
                EXPECT_TRUE(w.Channels().IsOpen(1)) << "a movie that could not be checked stays open";
                ExpectState(before, WindowState::Of(w.window));
            } else {
                EXPECT_EQ(shown, Boxes{FileIoError(MovieReadFailureText(kind.shownCode))});
                // Both contents are allowed because the failed operation may come before the byte
                // is written or after it, and the message does not say which.
                EXPECT_TRUE(now == original || now == switched)
                    << "only the flag byte may change, to old or new";
                EXPECT_FALSE(w.Channels().IsOpen(1)) << "a failed format change closes the movie";
                // The movie was open when the count was taken, so closing it must give back
                // exactly one descriptor.
                EXPECT_EQ(OpenDescriptors(), descriptors - 1);
                // Apart from the two open flags the window still looks as it did with the movie
                // open; the fields are not cleared until the user clicks Close.
                WindowState failed = before;
                failed.channel1Open = false;
                failed.movieOpen = false;
                ExpectState(failed, WindowState::Of(w.window));

                // Close closes nothing more and asks nothing.
                const std::size_t count = w.prompter.Shown().size();
                // The Open button serves as Close at this point, although the channel beneath is
                // already closed.
                w.Click(controls.cmdOpen);
                EXPECT_EQ(w.prompter.Shown().size(), count);
                ExpectState(MovieClosed(before), WindowState::Of(w.window));
            }
            w.ExpectHistoryAgrees(path, original, switched);
            return fired;
        });
    }
    ReportRuns("controller format change", runs);
}

// Undo (`undo`) or redo of one insertion, each file operation failing in turn.
void SweepUndoOrRedo(bool undo)
{
    // 93 bytes and 10 frames. Inserting from frame 7 for 4 frames reaches the short record and
    // adds its missing byte, so undo must also shorten the file and redo lengthen it again.
    const Bytes original = MovieOfLength(64 + 3 * 9 + 2, 0x27);  // a short last record
    int runs = Sweep([&](const FaultKind& kind, std::uint64_t nth) {
        SweepWindow w;
        const std::string path = w.dir.Write("movie.pxr", original);
        w.OpenUnfaulted(path);
        const MainControls& controls = w.window.Controls();
        w.window.Editor().SetCell(1, 3, true);
        controls.txtStart->setText(QStringLiteral("7"));
        controls.txtDuration->setText(QStringLiteral("4"));
        w.Click(controls.cmdInsert);
        const Bytes done = TempDir::Read(path);
        // Guards the setup: without growth the sweep would no longer cover the change of length.
        EXPECT_GT(done.size(), original.size());
        // Redo needs an undone step, so one undo runs first without faults and puts the movie back
        // to `original`.
        if (!undo) controls.mnuUndo->trigger();
        const Bytes before = undo ? done : original;
        const Bytes after = undo ? original : done;
        // The setup must have been silent, or its boxes could be taken for those of the faulted
        // step.
        EXPECT_TRUE(w.prompter.Shown().empty());

        const bool fired =
            w.RunFaulted(kind, nth, [&] { (undo ? controls.mnuUndo : controls.mnuRedo)->trigger(); });
        const Bytes now = TempDir::Read(path);
        const Boxes& shown = w.Boxes();
        if (shown.empty()) {
            EXPECT_EQ(now, after);
        } else if (shown == Boxes{FileIoError(MovieReadFailureText(kind.shownCode))}) {
            EXPECT_EQ(now, before) << "the movie could not be checked: nothing written";
        } else if (shown == Boxes{FileIoError(MovieMessages::NotSyncedText(
                                undo ? ChangeCause::Undone : ChangeCause::Redone, kind.shownCode))}) {
            // Here the step counts as made and the bytes must be the new ones, unlike the other
            // two messages, which report a step that failed.
            EXPECT_EQ(now, after) << "said to be made although its last sync failed";
        } else {
            // The bytes are not compared in this branch; the history check below has to show that
            // the file left behind is one it can work with.
            EXPECT_EQ(shown, Boxes{FileIoError(InsertFailureText(kind.shownCode))});
        }
        EXPECT_TRUE(w.Channels().IsOpen(1));
        // The contents are given as before and after the insertion for undo and redo alike,
        // whichever way the faulted step went.
        w.ExpectHistoryAgrees(path, original, done);
        return fired;
    });
    ReportRuns(undo ? "undo an insertion" : "redo an insertion", runs);
}

// The faulted step starts from the 94-byte movie and has to cut it back to 93.
TEST(MovieFaultSweep, UndoLeavesAMovieTheHistoryCanStillTakeEitherWay)
{
    SweepUndoOrRedo(true);
}

// The faulted step starts from the 93-byte movie and has to add the last byte again.
TEST(MovieFaultSweep, RedoLeavesAMovieTheHistoryCanStillTakeEitherWay)
{
    SweepUndoOrRedo(false);
}

}  // namespace
}  // namespace plix::testing
