#pragma once

#include "record/PatternCells.h"

#include <string>

namespace plix {
class frmInputEdit;
}

namespace plix::testing {

// Everything about the main window that a command may change, read from the
// real widgets: captions, texts, enabled, read-only and checked states, the
// range boxes' backgrounds, the menus' items and check marks, whether a movie
// is open, the pattern, the format and the layout shown. A new control gets
// its line here once, and every window test's state checks see it.
struct WindowState {
    bool movieOpen = false;     // as the session sees it
    bool channel1Open = false;  // the movie's file channel
    std::string cmdOpenCaption;
    std::string txtFile;
    bool txtFileEnabled = false;
    bool txtFileReadOnly = false;
    std::string txtStart, txtDuration, txtEnd;
    bool rangeEnabled[3] = {};  // txtStart, txtDuration, txtEnd
    bool txtEndReadOnly = false;
    // Backgrounds of txtStart and txtDuration: kWindowBackground,
    // kInactiveCaptionGrey or, for any other colour, its "#rrggbb".
    std::string rangeBackground[2];
    bool cmdInsertEnabled = false;
    bool byteEnabled[3] = {};
    bool byteChecked[3] = {};
    bool chk3PlayerEnabled = false;
    bool chk3PlayerChecked = false;
    bool mnuControlEnabled = false;
    bool mnuItemsEnabled[2] = {};  // mnu2Player, mnu3Player
    bool mnuChecked[2] = {};
    bool mnuEditEnabled = false;
    std::string mnuUndoCaption, mnuRedoCaption;
    bool mnuUndoEnabled = false, mnuRedoEnabled = false;
    bool mnuHistoryEnabled = false;  // Edit > History...: while a movie is open
    bool mnuFramesEnabled = false;   // View > Frames: while a movie is open
    std::string movieLength;         // lblFrame(3)
    bool bln3Player = false;
    // Buttons X, Y, Z and M (9..12) all shown; `layoutMixed` when some are
    // shown and some not, which no layout does.
    bool shows2PlayerLayout = false;
    bool layoutMixed = false;
    PatternCells cells{};

    static constexpr const char* kWindowBackground = "window background";
    static constexpr const char* kInactiveCaptionGrey = "inactive caption grey";

    static WindowState Of(frmInputEdit& window);

    // One "name: value" line per item, so that a failed comparison shows
    // exactly which items differ.
    std::string Describe() const;
};

// What a window without a movie (`before`) shows once the movie at `path`
// with `frames` frames in the 3-player (`threePlayer`) or 2-player format is
// open, before any change to it (nothing to undo or redo).
WindowState MovieOpened(WindowState before, const std::string& path, int frames, bool threePlayer);
// The same with the movie length label's text given whole.
WindowState MovieOpened(WindowState before, const std::string& path, const std::string& lengthLabel,
                        bool threePlayer);

// The state SetMovieState(True) leaves when the format byte cannot be read:
// `before` (a window without a movie) with only its first steps done.
WindowState HalfOpened(WindowState before, const std::string& path);

// What `open` (a window with a movie) shows after Close.
WindowState MovieClosed(WindowState open);

// What a window without a movie shows, keeping what `s` holds of everything a
// movie does not decide (the pattern, the format): after a Close
// (`afterClose`) the movie length label is empty, at start-up it reads
// "Movie Length:".
WindowState WithoutMovie(WindowState s, bool afterClose);

// Compares two window states by their descriptions, so a failure says what differs.
void ExpectState(const WindowState& expected, const WindowState& actual);

}  // namespace plix::testing
