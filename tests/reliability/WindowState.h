#pragma once

#include "pattern/PatternCells.h"

#include <string>

namespace plix {
class frmInputEdit;
}

namespace plix::testing {

// Everything about the main window that a file command may change, read
// from the real widgets: captions, texts, enabled and checked states, the
// menu's check marks, the pattern, the format and the layout shown.
struct WindowState {
    std::string cmdOpenCaption;
    std::string txtFile;
    bool txtFileEnabled = false;
    std::string txtStart, txtDuration, txtEnd;
    bool rangeEnabled[3] = {};  // txtStart, txtDuration, txtEnd
    bool cmdInsertEnabled = false;
    bool byteEnabled[3] = {};
    bool byteChecked[3] = {};
    bool chk3PlayerEnabled = false;
    bool chk3PlayerChecked = false;
    bool mnuControlEnabled = false;
    bool mnuItemsEnabled[2] = {};  // mnu2Player, mnu3Player
    bool mnuChecked[2] = {};
    std::string movieLength;  // lblFrame(3)
    bool bln3Player = false;
    bool shows2PlayerLayout = false;
    PatternCells cells{};

    static WindowState Of(const frmInputEdit& window);

    // One "name: value" line per item, so that a failed comparison shows
    // exactly which items differ.
    std::string Describe() const;
};

// What a window without a movie (`before`) shows once the movie at `path`
// with `frames` frames in the 3-player (`threePlayer`) or 2-player format is open.
WindowState MovieOpened(WindowState before, const std::string& path, int frames, bool threePlayer);

// The state SetMovieState(True) leaves when the format byte cannot be read:
// `before` (a window without a movie) with only its first steps done.
WindowState HalfOpened(WindowState before, const std::string& path);

// What `open` (a window with a movie) shows after Close.
WindowState MovieClosed(WindowState open);

}  // namespace plix::testing
