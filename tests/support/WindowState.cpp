/*
 * Captures what the main window shows as plain values, and builds the states a test should expect
 * after opening or closing a movie. Of reads the live widgets. The builders take an earlier state
 * by value, overwrite the fields their step settles and let the rest carry over, so an expectation
 * starts from a real or built state. ExpectState compares two states through the text of Describe,
 * so a new field has to be added to Of and Describe before a test can notice it.
 */
#include "tests/support/WindowState.h"

#include "app/MainControls.h"
#include "app/MovieCommands.h"
#include "app/frmInputEdit.h"
#include "pattern/PatternArea.h"
#include "pattern/PatternLabel.h"
#include "session/MovieSession.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <sstream>
#include <utility>

namespace plix::testing {
namespace {

// The background a range box shows, named by the colour it should take.
std::string BackgroundName(const QLineEdit& box)
{
    // Active is used for an enabled box even when the window has no focus, so the result does not
    // depend on which window is in front.
    const QColor shown =
        box.palette().color(box.isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base);
    // The application's palette, not the box's own, so a colour set on the box cannot shift the
    // colours it is compared with.
    const QPalette app = QApplication::palette(&box);
    // Checked in this order, so a style whose two colours agree cannot pass
    // a grey box as the window background.
    if (shown == app.color(QPalette::Active, QPalette::Midlight)) return WindowState::kInactiveCaptionGrey;
    if (shown == app.color(QPalette::Active, QPalette::Base)) return WindowState::kWindowBackground;
    // Any other colour is returned as "#rrggbb", so a failed comparison shows what was really
    // there.
    return shown.name().toStdString();
}

}  // namespace

WindowState WindowState::Of(frmInputEdit& window)
{
    const MainControls& c = window.Controls();
    WindowState s;
    // The session and the channel are asked separately, so a movie that closed but left its
    // channel open shows up as a difference.
    s.movieOpen = window.Session().IsOpen();
    s.channel1Open = window.Channels().IsOpen(1);
    s.cmdOpenCaption = c.cmdOpen->text().toStdString();
    s.txtFile = c.txtFile->text().toStdString();
    s.txtFileEnabled = c.txtFile->isEnabled();
    s.txtFileReadOnly = c.txtFile->isReadOnly();
    s.txtStart = c.txtStart->text().toStdString();
    s.txtDuration = c.txtDuration->text().toStdString();
    s.txtEnd = c.txtEnd->text().toStdString();
    const QLineEdit* range[] = {c.txtStart, c.txtDuration, c.txtEnd};
    for (int i = 0; i < 3; ++i) s.rangeEnabled[i] = range[i]->isEnabled();
    s.txtEndReadOnly = c.txtEnd->isReadOnly();
    s.rangeBackground[0] = BackgroundName(*c.txtStart);
    s.rangeBackground[1] = BackgroundName(*c.txtDuration);
    s.cmdInsertEnabled = c.cmdInsert->isEnabled();
    const QCheckBox* bytes[] = {c.chkByte1, c.chkByte2, c.chkByte3};
    for (int i = 0; i < 3; ++i) {
        s.byteEnabled[i] = bytes[i]->isEnabled();
        s.byteChecked[i] = bytes[i]->isChecked();
    }
    s.chk3PlayerEnabled = c.chk3Player->isEnabled();
    s.chk3PlayerChecked = c.chk3Player->isChecked();
    s.mnuControlEnabled = c.mnuControl->menuAction()->isEnabled();
    s.mnuItemsEnabled[0] = c.mnu2Player->isEnabled();
    s.mnuItemsEnabled[1] = c.mnu3Player->isEnabled();
    s.mnuChecked[0] = c.mnu2Player->isChecked();
    s.mnuChecked[1] = c.mnu3Player->isChecked();
    s.mnuEditEnabled = c.mnuEdit->menuAction()->isEnabled();
    s.mnuUndoCaption = c.mnuUndo->text().toStdString();
    s.mnuUndoEnabled = c.mnuUndo->isEnabled();
    s.mnuRedoCaption = c.mnuRedo->text().toStdString();
    s.mnuRedoEnabled = c.mnuRedo->isEnabled();
    s.mnuHistoryEnabled = c.mnuHistory->isEnabled();
    s.mnuFramesEnabled = c.mnuFrames->isEnabled();
    s.movieLength = c.lblFrame[3]->text().toStdString();
    s.bln3Player = window.Editor().Is3Player();
    int shown = 0;
    // isVisibleTo asks whether a label would show if the window did, so the count also holds for a
    // window never shown. All four shown is the 2-player layout and none the 3-player one; with 3
    // shown, shows2PlayerLayout is false and layoutMixed true.
    for (int k = 9; k <= 12; ++k) shown += window.Pattern().Label(k).isVisibleTo(&window) ? 1 : 0;
    s.shows2PlayerLayout = shown == 4;
    s.layoutMixed = shown != 0 && shown != 4;
    s.cells = window.Editor().Cells();
    return s;
}

// One labelled line per group of fields, so a failed comparison points at the control that
// differs. Texts that may be empty or end in spaces are mostly quoted to make that visible; flags
// print as 0 or 1.
std::string WindowState::Describe() const
{
    std::ostringstream out;
    out << "movie open: " << movieOpen << " channel 1 open: " << channel1Open << "\n"
        << "cmdOpen: " << cmdOpenCaption << "\n"
        << "txtFile: '" << txtFile << "' enabled " << txtFileEnabled << " read-only " << txtFileReadOnly
        << "\n"
        << "range: '" << txtStart << "' '" << txtDuration << "' '" << txtEnd << "' enabled "
        << rangeEnabled[0] << rangeEnabled[1] << rangeEnabled[2] << " txtEnd read-only " << txtEndReadOnly
        << "\n"
        << "txtStart background: " << rangeBackground[0] << "\n"
        << "txtDuration background: " << rangeBackground[1] << "\n"
        << "cmdInsert enabled: " << cmdInsertEnabled << "\n"
        << "byte boxes enabled " << byteEnabled[0] << byteEnabled[1] << byteEnabled[2] << " checked "
        << byteChecked[0] << byteChecked[1] << byteChecked[2] << "\n"
        << "chk3Player enabled " << chk3PlayerEnabled << " checked " << chk3PlayerChecked << "\n"
        << "mnuControl enabled " << mnuControlEnabled << " items " << mnuItemsEnabled[0] << mnuItemsEnabled[1]
        << " marks " << mnuChecked[0] << mnuChecked[1] << "\n"
        << "mnuEdit enabled " << mnuEditEnabled << "\n"
        << "mnuUndo: '" << mnuUndoCaption << "' enabled " << mnuUndoEnabled << "\n"
        << "mnuRedo: '" << mnuRedoCaption << "' enabled " << mnuRedoEnabled << "\n"
        << "mnuHistory enabled " << mnuHistoryEnabled << "\n"
        << "mnuFrames enabled " << mnuFramesEnabled << "\n"
        << "movie length: '" << movieLength << "'\n"
        << "bln3Player: " << bln3Player << " 2-player layout: " << shows2PlayerLayout
        << " mixed layout: " << layoutMixed << "\n"
        << "pattern:";
    // A row prints as a block of digits after a space: cells true, false, true give " 101".
    for (const auto& row : cells) {
        out << ' ';
        for (bool cell : row) out << (cell ? '1' : '0');
    }
    out << "\n";
    return out.str();
}

// Builds the label with two spaces after the colon, and "frames" even for one: 20 gives "Movie
// Length:  20 frames". For any other text, use the overload that takes the label itself.
WindowState MovieOpened(WindowState before, const std::string& path, int frames, bool threePlayer)
{
    return MovieOpened(std::move(before), path, "Movie Length:  " + std::to_string(frames) + " frames",
                       threePlayer);
}

WindowState MovieOpened(WindowState before, const std::string& path, const std::string& lengthLabel,
                        bool threePlayer)
{
    // HalfOpened settles the file box, range boxes, byte boxes and cmdInsert; the lines below add
    // what a completed open changes. The range texts, the pattern cells and mnuEdit's state stay
    // as in `before`, so a test that expects others sets them on the result.
    WindowState s = HalfOpened(std::move(before), path);
    s.movieOpen = true;
    s.channel1Open = true;
    s.cmdOpenCaption = "Cl&ose";
    s.chk3PlayerEnabled = false;
    s.chk3PlayerChecked = threePlayer;
    s.mnuControlEnabled = true;
    s.mnuItemsEnabled[0] = s.mnuItemsEnabled[1] = true;
    s.mnuChecked[0] = !threePlayer;
    s.mnuChecked[1] = threePlayer;
    // Plain captions and both items disabled: the expected movie has no step to undo or redo.
    s.mnuUndoCaption = "&Undo";
    s.mnuRedoCaption = "&Redo";
    s.mnuUndoEnabled = s.mnuRedoEnabled = false;
    s.mnuHistoryEnabled = true;
    s.mnuFramesEnabled = true;
    s.movieLength = lengthLabel;
    s.txtFileReadOnly = s.txtEndReadOnly = true;
    s.bln3Player = threePlayer;
    // Layout and format go together: a 3-player movie hides the four extra buttons, a 2-player one
    // shows them all.
    s.shows2PlayerLayout = !threePlayer;
    s.layoutMixed = false;
    return s;
}

WindowState MovieClosed(WindowState s)
{
    return WithoutMovie(std::move(s), true);
}

// The state with no movie open. `afterClose` decides just the length label: empty once a movie has
// been closed, "Movie Length:" otherwise. The format, its menu marks, the layout and the pattern
// cells are kept from `s`.
WindowState WithoutMovie(WindowState s, bool afterClose)
{
    s.movieOpen = false;
    s.channel1Open = false;
    s.cmdOpenCaption = "&Open";
    s.txtFile.clear();
    s.txtFileEnabled = false;
    s.txtStart.clear();
    s.txtDuration.clear();
    s.txtEnd.clear();
    for (bool& enabled : s.rangeEnabled) enabled = false;
    s.rangeBackground[0] = s.rangeBackground[1] = WindowState::kInactiveCaptionGrey;
    s.cmdInsertEnabled = false;
    for (int i = 0; i < 3; ++i) s.byteEnabled[i] = s.byteChecked[i] = false;
    s.chk3PlayerEnabled = true;
    // The box becomes usable again and follows the format that was kept: after a 3-player movie it
    // stays ticked.
    s.chk3PlayerChecked = s.bln3Player;
    s.mnuControlEnabled = false;
    s.mnuItemsEnabled[0] = s.mnuItemsEnabled[1] = false;
    s.mnuUndoCaption = "&Undo";
    s.mnuRedoCaption = "&Redo";
    s.mnuUndoEnabled = s.mnuRedoEnabled = false;
    s.mnuHistoryEnabled = false;
    s.mnuFramesEnabled = false;
    s.movieLength = afterClose ? "" : "Movie Length:";
    s.layoutMixed = false;
    return s;
}

// Changes the editing controls alone. From a state without a movie, the range and byte boxes come
// out enabled and the path filled in, while movieOpen stays false and cmdOpen still reads "&Open".
// MovieOpened uses it as its first step.
WindowState HalfOpened(WindowState before, const std::string& path)
{
    before.cmdInsertEnabled = true;
    for (bool& enabled : before.rangeEnabled) enabled = true;
    before.rangeBackground[0] = before.rangeBackground[1] = WindowState::kWindowBackground;
    before.txtFile = path;
    before.txtFileEnabled = true;
    for (int i = 0; i < 3; ++i) before.byteEnabled[i] = before.byteChecked[i] = true;
    return before;
}

void ExpectState(const WindowState& expected, const WindowState& actual)
{
    // Compared as text, so a failure prints both states in readable form.
    EXPECT_EQ(expected.Describe(), actual.Describe());
}

}  // namespace plix::testing
