#pragma once

#include "app/MainControls.h"
#include "app/MovieCommands.h"
#include "app/frmInputEdit.h"
#include "movie/FrameBytes.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/ScriptedFilePicker.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

class QLineEdit;

namespace plix::testing {

// Operations on the movie's channel during one Open, as the fault seam
// counts them when armed for channel 1 alone: the chooser tests that the file
// exists, closes it and acquires it; then the signature is read, the length
// measured, the file's identity taken and the format byte read.
constexpr int kSignatureRead = 4;
constexpr int kLengthAtOpen = 5;
constexpr int kFormatByteRead = 7;

// The real main window with scripted message boxes and file chooser.
class MovieWindowTest : public ::testing::Test {
protected:
    void SetUp() override;

    const MainControls& Controls() const { return window.Controls(); }

    // Writes `bytes` as `name` in the temp dir and opens it through cmdOpen.
    std::string OpenFile(const Bytes& bytes, const std::string& name = "movie.pxr");
    // Clicks cmdOpen with `path` scripted as the chooser's choice.
    void ClickOpenPicking(const std::string& path);
    void ClickOpen();
    void ClickInsert();

    // Replaces a range box's text by typing: select all, erase, type `keys`.
    void Retype(QLineEdit& box, const std::string& keys);
    void EnterRange(const std::string& start, const std::string& duration);
    // Ticks exactly the byte boxes of `selection` by clicking them.
    void SelectBytes(const ByteSelection& selection);

    // The layout the pattern area shows: X, Y, Z and M only in the 2-player one.
    bool Shows2PlayerLayout() const;
    bool IsChannel1Open() { return window.Channels().IsOpen(1); }

    // Background of a range box, and the two colours it takes.
    static QColor BoxBackground(const QLineEdit& box);
    static QColor WindowBackground(const QLineEdit& box);
    static QColor InactiveCaptionGrey(const QLineEdit& box);

    // What a window without a movie shows, after a Close (`afterClose`) or at start-up.
    void ExpectNoMovieState(bool afterClose);
    // What a window with a movie of `label` open shows, format `threePlayer`.
    void ExpectMovieOpenState(const std::string& path, const std::string& label, bool threePlayer);

    TempDir dir;
    ScriptedPrompter prompter;
    ScriptedFilePicker picker{prompter};
    frmInputEdit window{&prompter, &picker};
};

}  // namespace plix::testing
