#pragma once

#include "app/MainControls.h"
#include "app/MovieCommands.h"
#include "app/frmInputEdit.h"
#include "record/FrameBytes.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/WindowDriver.h"
#include "tests/support/WindowState.h"

#include <gtest/gtest.h>

#include <string>

namespace plix::testing {

// Operations on the movie's channel during one Open, as the fault seam
// counts them when armed for channel 1 alone: the chooser tests that the file
// exists, closes it and acquires it; then the signature is read, the length
// measured, the file's identity taken and the format byte read.
constexpr int kSignatureRead = 4;
constexpr int kLengthAtOpen = 5;
constexpr int kFormatByteRead = 7;

// The real main window with scripted message boxes and file chooser.
class MovieWindowTest : public ::testing::Test, public WindowDriver<> {
protected:
    // What a window without a movie shows, after a Close (`afterClose`) or at start-up.
    void ExpectNoMovieState(bool afterClose);
    // What a window with the movie at `path` open shows, its length label
    // reading `label` and its format `threePlayer`, before any change to it.
    void ExpectMovieOpenState(const std::string& path, const std::string& label, bool threePlayer);
};

}  // namespace plix::testing
