#pragma once

#include "app/frmInputEdit.h"
#include "fileio/FaultSeam.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowDriver.h"
#include "tests/support/WindowState.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plix::testing {

// One way for a file operation to fail.
struct FaultKind {
    const char* name;
    int code;
    FaultSeam::Mode mode;
    int shownCode;  // the code the failure carries: a short write is a full disk
};

// Codes 61 (disk full), 75 (access error) and 101 (I/O error), each once
// transient and once persistent, and a write that stops half way.
const std::vector<FaultKind>& FaultKinds();

// Points the windows made after it at an undo history folder of their own.
class OwnStateFolder {
public:
    OwnStateFolder();
    const std::string& Path() const { return m_folder.Path(); }

private:
    TempDir m_folder;
};

// The real main window with a recording prompter and a scripted chooser, in
// a fresh directory with a history folder of its own: one per fault run, so
// no run inherits another's state. The folder, a base made first, is in place
// before the driver makes the window; the window is not shown.
class SweepWindow : private OwnStateFolder, public WindowDriver<RecordingPrompter> {
public:
    SweepWindow();

    // Opens `path` through cmdOpen with no fault armed; it must open without a box.
    void OpenUnfaulted(const std::string& path);

    // Runs `command` with operation `nth` from now failing as `kind` says and
    // returns whether the fault fired. The boxes the command showed are
    // Boxes() afterwards.
    bool RunFaulted(const FaultKind& kind, std::uint64_t nth, const std::function<void()>& command);
    const std::vector<RecordingPrompter::Box>& Boxes() const { return m_boxes; }

    FileChannels& Channels() { return window.Channels(); }

    // Closes the movie and opens `path` again in the same window, as a later
    // run of the program would, answering an unfinished change with Yes; then
    // walks the history: an undo step must bring back `before`, a redo step
    // `after`. Returns the boxes the reopening showed.
    std::vector<RecordingPrompter::Box> ExpectHistoryAgrees(const std::string& path, const Bytes& before,
                                                            const Bytes& after);

private:
    std::vector<RecordingPrompter::Box> m_boxes;
};

// Calls `run(kind, n)` for every fault kind and n = 1, 2, ... until a run in
// which the fault did not fire (`run` returns whether it fired); that last
// run is the one that must succeed. Returns the number of runs.
int Sweep(const std::function<bool(const FaultKind&, std::uint64_t nth)>& run);

// Prints and records how many fault runs a sweep made.
void ReportRuns(const char* what, int runs);

// `s` with the Edit menu naming the steps the window's movie history holds
// now, as the menu must after any outcome; whether the history itself agrees
// with the file is ExpectHistoryAgrees's to check.
WindowState WithHistoryMenu(WindowState s, frmInputEdit& window);

// The boxes the design gives for failures, word for word.
RecordingPrompter::Box FileIoError(const std::string& text);
std::string ChooserFailureText(int code);    // a file the chooser cannot acquire
std::string MovieReadFailureText(int code);  // a failed read of the movie or format write
std::string InsertFailureText(int code);     // a failed write of an insertion
// The question asked when a change's old bytes cannot be saved first.
RecordingPrompter::Box CannotKeepQuestion(int code);

}  // namespace plix::testing
