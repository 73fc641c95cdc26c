/*
 * Fails a command's file operations one at a time and checks that the movie and its history still
 * agree. Sweep picks the fault kind and operation number and leaves the work to its callback,
 * whose result decides whether it goes on. SweepWindow has the steps for such a callback: open
 * with no fault, run the command with one armed, then reopen and walk undo and redo. The remaining
 * functions build the menu state and box texts to compare with.
 */
#include "tests/reliability/FaultSweep.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>

#include "app/MovieCommands.h"
#include "session/MovieSession.h"

#include <cstdlib>
#include <iostream>

namespace plix::testing {
namespace {

// A sweep that still fires at this many operations has lost its way.
constexpr std::uint64_t kMaxOperations = 200;

}  // namespace

const std::vector<FaultKind>& FaultKinds()
{
    using Mode = FaultSeam::Mode;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // good.
    static const std::vector<FaultKind> kinds = {
        {"transient disk full", 61, Mode::Transient, 61},
        {"persistent disk full", 61, Mode::Persistent, 61},
        {"transient access error", 75, Mode::Transient, 75},
        {"persistent access error", 75, Mode::Persistent, 75},
        {"transient I/O error", 101, Mode::Transient, 101},
        {"persistent I/O error", 101, Mode::Persistent, 101},
        {"short write", 61, Mode::ShortWrite, 61},
    };
    return kinds;
}

OwnStateFolder::OwnStateFolder()
{
    // The variable belongs to the whole process and the 1 replaces an earlier value, so the folder
    // made last is the one in force.
    setenv("XDG_STATE_HOME", m_folder.Path().c_str(), 1);
}

SweepWindow::SweepWindow() : WindowDriver(ShowWindow::No)
{
    prompter.Answer("Overwrite file?", true);
    // This is the title of CannotKeepQuestion: with Yes the change goes ahead without undo, which
    // is how a run can end with no step in the history.
    prompter.Answer("Warning", true);
    prompter.Answer("Inconsistent format", true);
    prompter.Answer("Unfinished change", true);
}

std::vector<RecordingPrompter::Box> SweepWindow::ExpectHistoryAgrees(const std::string& path,
                                                                     const Bytes& before, const Bytes& after)
{
    // The same button closes an open movie, so it is clicked here only when something is open.
    if (Channels().IsOpen(1) || window.Session().IsOpen()) Click(window.Controls().cmdOpen);
    // Counted after the closing click, so a box shown by closing is not taken for one of the
    // reopening.
    const std::size_t shown = prompter.Shown().size();
    picker.WillPick(path);
    Click(window.Controls().cmdOpen);
    std::vector<RecordingPrompter::Box> boxes(prompter.Shown().begin() + static_cast<std::ptrdiff_t>(shown),
                                              prompter.Shown().end());
    EXPECT_TRUE(Channels().IsOpen(1)) << "the movie opens again";
    const Bytes now = TempDir::Read(path);
    if (!boxes.empty()) {
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.front().title, "Unfinished change");
    }

    MovieSession& session = window.Session();
    // With an undo step the file goes back to `before`, and the step just undone is then there for
    // the redo below. With only a redo step the walk starts at the redo. With neither, there is
    // nothing to walk, and the bytes read on reopening must match one side.
    if (session.UndoStep()) {
        // Whole or cut short by a failed write, the step is undone exactly.
        EXPECT_EQ(session.Undo(), MovieSession::Outcome::Done);
        EXPECT_EQ(TempDir::Read(path), before) << "undo brings back the movie as it was";
    } else if (!session.RedoStep()) {
        EXPECT_TRUE(now == before || now == after) << "without a step the movie is whole on one side";
    }
    if (session.RedoStep()) {
        EXPECT_EQ(session.Redo(), MovieSession::Outcome::Done);
        EXPECT_EQ(TempDir::Read(path), after) << "redo makes the change again";
    }
    EXPECT_EQ(prompter.Shown().size(), shown + boxes.size()) << "walking the history showed a box";
    return boxes;
}

// A failed ASSERT returns from this function only, so the caller still runs on.
void SweepWindow::OpenUnfaulted(const std::string& path)
{
    const std::size_t shown = prompter.Shown().size();
    picker.WillPick(path);
    Click(window.Controls().cmdOpen);
    ASSERT_EQ(prompter.Shown().size(), shown) << "opening " << path << " showed a box";
    ASSERT_TRUE(Channels().IsOpen(1));
}

bool SweepWindow::RunFaulted(const FaultKind& kind, std::uint64_t nth, const std::function<void()>& command)
{
    const std::size_t shown = prompter.Shown().size();
    Channels().Faults().Arm(nth, kind.code, kind.mode);
    command();
    const bool fired = Channels().Faults().Fired();
    // Disarmed before returning, so that a persistent fault does not reach the reopening and the
    // history walk that follow.
    Channels().Faults().Disarm();
    m_boxes.assign(prompter.Shown().begin() + static_cast<std::ptrdiff_t>(shown), prompter.Shown().end());
    return fired;
}

int Sweep(const std::function<bool(const FaultKind&, std::uint64_t nth)>& run)
{
    int runs = 0;
    for (const FaultKind& kind : FaultKinds()) {
        SCOPED_TRACE(kind.name);
        // If a command makes 5 operations, runs 1 to 5 fire and run 6 does not, which ends this
        // kind with 6 runs counted.
        for (std::uint64_t nth = 1;; ++nth) {
            SCOPED_TRACE("failing operation " + std::to_string(nth));
            ++runs;
            if (!run(kind, nth)) break;
            if (nth == kMaxOperations) {
                ADD_FAILURE() << "the fault still fires after " << kMaxOperations << " operations";
                break;
            }
        }
    }
    return runs;
}

WindowState WithHistoryMenu(WindowState s, frmInputEdit& window)
{
    const HistoryStep* undo = window.Session().UndoStep();
    const HistoryStep* redo = window.Session().RedoStep();
    s.mnuUndoCaption = undo ? "&Undo " + undo->description : "&Undo";
    s.mnuUndoEnabled = undo != nullptr;
    s.mnuRedoCaption = redo ? "&Redo " + redo->description : "&Redo";
    s.mnuRedoEnabled = redo != nullptr;
    return s;
}

RecordingPrompter::Box FileIoError(const std::string& text)
{
    return {false, "File I/O Error", text};
}

// Codes 61 and 75 have words of their own; 101 falls to the default and reads "Error # 101 when
// opening the file".
std::string ChooserFailureText(int code)
{
    switch (code) {
        case 61:
            return "Disk full";
        case 75:
            return "Path/File access error";
        default:
            return "Error # " + std::to_string(code) + " when opening the file";
    }
}

std::string MovieReadFailureText(int code)
{
    return "Error " + std::to_string(code) + " when trying to read file";
}

std::string InsertFailureText(int code)
{
    return "Error " + std::to_string(code) + " when writing to the file";
}

RecordingPrompter::Box CannotKeepQuestion(int code)
{
    return {
        true, "Warning",
        "This change cannot be kept for undo (Error " + std::to_string(code) + "). Change the movie anyway?"};
}

void ReportRuns(const char* what, int runs)
{
    // The count is printed for the reader and also recorded as a property of the running test, so
    // it appears in the test report.
    std::cout << "[  SWEEP   ] " << what << ": " << runs << " fault runs\n";
    ::testing::Test::RecordProperty("fault_runs", runs);
}

}  // namespace plix::testing
