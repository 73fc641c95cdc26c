/*
 * Copies what the window shows into plain values, prints them, and works out the values expected
 * after a movie is opened or closed. A test takes a snapshot before a step, passes it through
 * MovieOpened or MovieClosed, and compares the result with a second snapshot. The helpers change
 * their own copy, so a field they don't set carries over and is expected to stay as it was.
 */
#include "tests/reliability/WindowState.h"

#include "app/MainControls.h"
#include "app/frmInputEdit.h"
#include "pattern/PatternArea.h"
#include "pattern/PatternLabel.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <sstream>
#include <utility>

namespace plix::testing {

// Holds copies of texts and flags, not pointers to controls, so a snapshot stays the same while
// the window goes on changing.
WindowState WindowState::Of(const frmInputEdit& window)
{
    const MainControls& c = window.Controls();
    WindowState s;
    s.cmdOpenCaption = c.cmdOpen->text().toStdString();
    s.txtFile = c.txtFile->text().toStdString();
    s.txtFileEnabled = c.txtFile->isEnabled();
    s.txtStart = c.txtStart->text().toStdString();
    s.txtDuration = c.txtDuration->text().toStdString();
    s.txtEnd = c.txtEnd->text().toStdString();
    const QLineEdit* range[] = {c.txtStart, c.txtDuration, c.txtEnd};
    for (int i = 0; i < 3; ++i) s.rangeEnabled[i] = range[i]->isEnabled();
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
    s.movieLength = c.lblFrame[3]->text().toStdString();
    s.bln3Player = window.Editor().Is3Player();
    // isVisibleTo tells whether the label would show if the window did; isVisible would be false
    // throughout for a window that is not on screen.
    s.shows2PlayerLayout = window.Pattern().Label(9).isVisibleTo(&window);
    s.cells = window.Editor().Cells();
    return s;
}

std::string WindowState::Describe() const
{
    std::ostringstream out;
    out << "cmdOpen: " << cmdOpenCaption << "\n"
        << "txtFile: '" << txtFile << "' enabled " << txtFileEnabled << "\n"
        << "range: '" << txtStart << "' '" << txtDuration << "' '" << txtEnd << "' enabled "
        << rangeEnabled[0] << rangeEnabled[1] << rangeEnabled[2] << "\n"
        << "cmdInsert enabled: " << cmdInsertEnabled << "\n"
        << "byte boxes enabled " << byteEnabled[0] << byteEnabled[1] << byteEnabled[2] << " checked "
        << byteChecked[0] << byteChecked[1] << byteChecked[2] << "\n"
        << "chk3Player enabled " << chk3PlayerEnabled << " checked " << chk3PlayerChecked << "\n"
        << "mnuControl enabled " << mnuControlEnabled << " items " << mnuItemsEnabled[0] << mnuItemsEnabled[1]
        << " marks " << mnuChecked[0] << mnuChecked[1] << "\n"
        << "movie length: '" << movieLength << "'\n"
        << "bln3Player: " << bln3Player << " 2-player layout: " << shows2PlayerLayout << "\n"
        << "pattern:";
    // Each row is a group of digits with column 0 leftmost: a row with only column 3 set begins
    // 0001.
    for (const auto& row : cells) {
        out << ' ';
        for (bool cell : row) out << (cell ? '1' : '0');
    }
    out << "\n";
    return out.str();
}

WindowState MovieOpened(WindowState before, const std::string& path, int frames, bool threePlayer)
{
    // HalfOpened covers the file name, range and byte boxes. The range texts are set by neither
    // function, so they carry over from `before`.
    WindowState s = HalfOpened(std::move(before), path);
    // text() keeps the & that marks the shortcut letter, so it belongs in the expected caption.
    s.cmdOpenCaption = "Cl&ose";
    s.chk3PlayerEnabled = false;
    s.chk3PlayerChecked = threePlayer;
    s.mnuControlEnabled = true;
    s.mnuItemsEnabled[0] = s.mnuItemsEnabled[1] = true;
    s.mnuChecked[0] = !threePlayer;
    s.mnuChecked[1] = threePlayer;
    // With 4 frames this is "Movie Length:  4 frames", with two spaces after the colon as in the
    // label.
    s.movieLength = "Movie Length:  " + std::to_string(frames) + " frames";
    s.bln3Player = threePlayer;
    s.shows2PlayerLayout = !threePlayer;
    return s;
}

// Leaves the cells, the player mode, its layout and the menu marks as they were with the movie
// open.
WindowState MovieClosed(WindowState s)
{
    s.cmdOpenCaption = "&Open";
    s.txtFile.clear();
    s.txtFileEnabled = false;
    s.txtStart.clear();
    s.txtDuration.clear();
    s.txtEnd.clear();
    for (bool& enabled : s.rangeEnabled) enabled = false;
    s.cmdInsertEnabled = false;
    for (int i = 0; i < 3; ++i) s.byteEnabled[i] = s.byteChecked[i] = false;
    s.chk3PlayerEnabled = true;
    // The box takes the mode the editor is left in, so it stays ticked after a 3-player movie.
    s.chk3PlayerChecked = s.bln3Player;
    s.mnuControlEnabled = false;
    s.mnuItemsEnabled[0] = s.mnuItemsEnabled[1] = false;
    s.movieLength.clear();
    return s;
}

// Leaves the caption, the Control menu, the movie length and the player mode as before;
// MovieOpened adds those.
WindowState HalfOpened(WindowState before, const std::string& path)
{
    before.cmdInsertEnabled = true;
    for (bool& enabled : before.rangeEnabled) enabled = true;
    before.txtFile = path;
    before.txtFileEnabled = true;
    for (int i = 0; i < 3; ++i) before.byteEnabled[i] = before.byteChecked[i] = true;
    return before;
}

}  // namespace plix::testing
