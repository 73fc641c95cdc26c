/*
 * Works the real main window through simulated mouse and key events, so that its own handlers run
 * as they do for a user. File choosers are answered from `picker`, which has to be scripted before
 * the click that opens one. cmdOpen both opens and closes a movie, and its caption tells which a
 * click will do.
 */
#include "tests/support/WindowDriver.h"

#include "history/MovieStateFolder.h"
#include "pattern/PatternLabel.h"
#include "tests/support/HistoryFolders.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstddef>
#include <stdexcept>

namespace plix::testing {

// `window` is the last member declared, so `dir`, `prompter` and `picker` exist before it is given
// their addresses and outlive it on destruction.
template <typename PrompterT>
WindowDriver<PrompterT>::WindowDriver(ShowWindow show, FilePicker* windowPicker, WindowBoxes boxes)
    : window(boxes == WindowBoxes::Real ? nullptr : &prompter, windowPicker ? windowPicker : &picker)
{
    if (show == ShowWindow::Yes) ShowAndWaitUntilActive();
}

template <typename PrompterT>
bool WindowDriver<PrompterT>::ShowAndWaitUntilActive()
{
    window.show();
    const bool active = QTest::qWaitForWindowActive(&window);
    EXPECT_TRUE(active) << "the main window never became active";
    return active;
}

template <typename PrompterT>
void WindowDriver<PrompterT>::Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

template <typename PrompterT>
void WindowDriver<PrompterT>::ClickPicking(QAbstractButton* button, const std::string& path)
{
    // Queued first, because the chooser is asked while the click is being handled.
    picker.WillPick(path);
    Click(button);
}

template <typename PrompterT>
void WindowDriver<PrompterT>::ClickCancelling(QAbstractButton* button)
{
    picker.WillCancel();
    Click(button);
}

template <typename PrompterT>
void WindowDriver<PrompterT>::Trigger(QAction* action)
{
    action->trigger();
}

template <typename PrompterT>
std::string WindowDriver<PrompterT>::OpenMovie(const Bytes& bytes, const std::string& name)
{
    ForgetHistory(MovieStateFolder::DefaultBase(), dir.File(name));
    const std::string path = dir.Write(name, bytes);
    OpenMovieAt(path);
    return path;
}

template <typename PrompterT>
void WindowDriver<PrompterT>::OpenMovieAt(const std::string& path)
{
    ClickPicking(Controls().cmdOpen, path);
}

template <typename PrompterT>
void WindowDriver<PrompterT>::CloseMovie()
{
    // With any other caption the click would ask for a file, and an empty script fails the test.
    if (Controls().cmdOpen->text() == QStringLiteral("Cl&ose")) Click(Controls().cmdOpen);
}

template <typename PrompterT>
void WindowDriver<PrompterT>::Retype(QLineEdit& box, const std::string& keys)
{
    // Typed rather than set with setText, which would not emit QLineEdit's textEdited. The
    // Backspace matters when `keys` is empty: the box is then left empty.
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, QString::fromStdString(keys));
}

template <typename PrompterT>
void WindowDriver<PrompterT>::EnterRange(const std::string& start, const std::string& duration)
{
    Retype(*Controls().txtStart, start);
    Retype(*Controls().txtDuration, duration);
}

template <typename PrompterT>
void WindowDriver<PrompterT>::SelectBytes(const ByteSelection& selection)
{
    QCheckBox* const boxes[] = {Controls().chkByte1, Controls().chkByte2, Controls().chkByte3};
    // A click toggles, so a box that already agrees must be left alone: from 1 1 1 to a selection
    // of 1 0 1, only chkByte2 is clicked.
    for (std::size_t b = 0; b < 3; ++b)
        if (boxes[b]->isChecked() != selection[b]) Click(boxes[b]);
}

template <typename PrompterT>
void WindowDriver<PrompterT>::ClickFormatBox(bool threePlayer)
{
    if (Controls().chk3Player->isChecked() != threePlayer) Click(Controls().chk3Player);
}

template <typename PrompterT>
PatternLabel& WindowDriver<PrompterT>::Label(int index)
{
    auto* label = window.findChild<PatternLabel*>(QStringLiteral("lblInputLabel_%1").arg(index));
    // Thrown, not just recorded as a failure, since there is no label to return a reference to.
    if (!label) throw std::runtime_error("no pattern button " + std::to_string(index));
    return *label;
}

template <typename PrompterT>
void WindowDriver<PrompterT>::Press(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const QWidget& label = Label(index);
    // The events go to the native window, so the label's centre is converted to window
    // coordinates. windowHandle() is null until that native window exists: a driver made with
    // ShowWindow::No must be shown before Press.
    const QPoint at = label.mapTo(&window, label.rect().center());
    QTest::mousePress(window.windowHandle(), button, modifiers, at);
    QTest::mouseRelease(window.windowHandle(), button, modifiers, at);
}

template <typename PrompterT>
bool WindowDriver<PrompterT>::Shows2PlayerLayout()
{
    const WindowState state = State();
    // For a mix the result is false as well, so the recorded failure is what tells it from the
    // 3-player layout.
    EXPECT_FALSE(state.layoutMixed) << "buttons X..M disagree on the layout";
    return state.shows2PlayerLayout;
}

// The member templates are defined in this source file, so a driver with another prompter type
// links only if it is instantiated here too, with its extern declaration in the header.
template class WindowDriver<ScriptedPrompter>;
template class WindowDriver<RecordingPrompter>;

}  // namespace plix::testing
