#pragma once

#include "tests/support/ScriptedPrompter.h"
#include "tests/windowmanager/X11Frames.h"

#include <gtest/gtest.h>
#include <QRect>

#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace plix::testing {

// Tests of real windows under an X server with a window manager; skipped,
// saying why, on any other platform.
class WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override;

    const X11Frames& X11() const { return m_x11; }

    // Runs `open`, which shows a modal dialog and waits in it; once the
    // dialog is up, runs `lookup` on it and rejects it. A dialog that never
    // comes up is not looked at; one still up at the deadline is rejected so
    // the test fails instead of hanging.
    static void WithModal(const std::function<void()>& open, const std::function<void(QDialog&)>& lookup);

    // The frames the modal dialog that `open` brings up took until it settled.
    std::vector<QRect> FramesOfModal(const std::function<void()>& open) const;

    // The settled frame of `frames`, checking it did not move after it first
    // showed and, given the client `inner`, that it has a title bar.
    static QRect Settled(const std::vector<QRect>& frames, const QWidget* inner = nullptr);

    // How wide the title's letters are on `window`'s frame as the window
    // manager drew them: the columns of the title bar that change when the
    // title is blanked. The title is restored afterwards.
    int DrawnTitleWidth(QWidget& window) const;

    ScriptedPrompter prompter;

private:
    X11Frames m_x11;
};

}  // namespace plix::testing
