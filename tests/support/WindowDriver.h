#pragma once

#include "app/MainControls.h"
#include "app/frmInputEdit.h"
#include "record/FrameBytes.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/ScriptedFilePicker.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowState.h"

#include <Qt>
#include <string>

class QAbstractButton;
class QAction;
class QLineEdit;

namespace plix {
class FilePicker;
class PatternLabel;
}  // namespace plix

namespace plix::testing {

// Whether a driver shows its window, and waits until it is active, when made.
enum class ShowWindow { Yes, No };

// Who answers the window's message boxes: `prompter`, or the real boxes of the window's own QtPrompter (then
// `prompter` answers only the file chooser's).
enum class WindowBoxes { Scripted, Real };

// The real main window as every window test drives it: a temp dir, message
// boxes answered by `prompter` (a ScriptedPrompter that fails on any box not
// expected, or a RecordingPrompter for runs judged afterwards), file choosers
// answered by `picker`, and the user's clicks and typing. A fixture derives
// from it (with ::testing::Test) or holds one.
template <typename PrompterT = ScriptedPrompter>
class WindowDriver {
public:
    // `windowPicker`, when given, is the chooser the window asks instead of
    // `picker` (one that wraps `picker`, say); it may be a member of the
    // deriving fixture, made after the window: the window only stores its
    // address while it is being made.
    explicit WindowDriver(ShowWindow show = ShowWindow::Yes, FilePicker* windowPicker = nullptr,
                          WindowBoxes boxes = WindowBoxes::Scripted);
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    const MainControls& Controls() const { return window.Controls(); }
    // Everything the window shows now (see WindowState).
    WindowState State() { return WindowState::Of(window); }
    bool IsChannel1Open() { return window.Channels().IsOpen(1); }

    // Shows the window and waits until it is active; false (with a recorded
    // failure) when it never becomes active.
    bool ShowAndWaitUntilActive();

    // A left click on `button`, as the mouse gives it.
    void Click(QAbstractButton* button);
    void Click(QAbstractButton& button) { Click(&button); }
    // Clicks `button` with `path` scripted as the file chooser's choice.
    void ClickPicking(QAbstractButton* button, const std::string& path);
    // Clicks `button` with the file chooser scripted to be cancelled.
    void ClickCancelling(QAbstractButton* button);
    // Chooses a menu item, as a click on it or its shortcut does; a disabled
    // item does nothing, as for the user.
    void Trigger(QAction* action);

    // Writes `bytes` as `name` in `dir` and opens it through cmdOpen; returns
    // its path. A new movie: a history kept for the file it is written over
    // is forgotten first. Checks nothing: a test of a refused movie uses it too.
    std::string OpenMovie(const Bytes& bytes, const std::string& name = "movie.pxr");
    // Opens the file at `path` through cmdOpen.
    void OpenMovieAt(const std::string& path);
    // Clicks cmdOpen when it reads "Cl&ose"; otherwise does nothing.
    void CloseMovie();

    // Replaces a text box's text by typing: select all, erase, type `keys`.
    void Retype(QLineEdit& box, const std::string& keys);
    void EnterRange(const std::string& start, const std::string& duration);
    // Ticks exactly the byte boxes of `selection` by clicking them.
    void SelectBytes(const ByteSelection& selection);
    // Clicks chk3Player when its tick differs from `threePlayer`: the user's
    // way of changing the format while no movie is open.
    void ClickFormatBox(bool threePlayer);

    // Pattern label `index` (lblInputLabel_<index>): the players' buttons and
    // the colours to paint with.
    PatternLabel& Label(int index);
    // A real press and release on pattern button `index` through the window,
    // so that whatever lies on top at that point (or nothing, for a hidden
    // button) gets it.
    void Press(int index, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {});
    // The layout the pattern area shows: X, Y, Z and M only in the 2-player
    // one. A mix of shown and hidden among them fails the test.
    bool Shows2PlayerLayout();

    TempDir dir;
    PrompterT prompter;
    ScriptedFilePicker picker{prompter};
    frmInputEdit window;
};

extern template class WindowDriver<ScriptedPrompter>;
extern template class WindowDriver<RecordingPrompter>;

}  // namespace plix::testing
