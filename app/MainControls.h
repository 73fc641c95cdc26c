#pragma once

#include <array>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPushButton;
class QWidget;

namespace plix {

// The main window's controls apart from the pattern area, under their design
// names, so that each group of commands can be wired in its own class.
struct MainControls {
    // Makes the client area of `window`, every control on it in its start-up
    // state, and the menu bar.
    static MainControls Create(QMainWindow& window);

    QWidget* client = nullptr;

    QLabel* lblFile = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdOpen = nullptr;
    QCheckBox* chkByte1 = nullptr;
    QCheckBox* chkByte2 = nullptr;
    QCheckBox* chkByte3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblColors = nullptr;
    QLabel* lblCurColor = nullptr;
    QCheckBox* chk3Player = nullptr;
    // 0 "Starting Frame", 1 "Ending Frame", 2 "Duration", 3 "Movie Length:".
    std::array<QLabel*, 4> lblFrame{};
    QLineEdit* txtStart = nullptr;
    QLineEdit* txtDuration = nullptr;
    QLineEdit* txtEnd = nullptr;
    QCheckBox* chkRoll = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdLeft = nullptr;
    QPushButton* cmdRight = nullptr;
    QPushButton* cmdLoad = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdInsert = nullptr;
    QPushButton* cmdExit = nullptr;

    QMenu* mnuControl = nullptr;
    QAction* mnu2Player = nullptr;
    QAction* mnu3Player = nullptr;
    QAction* mnuAbout = nullptr;
    // Beyond the design, after its items: the movie's undo history.
    QMenu* mnuEdit = nullptr;
    QAction* mnuUndo = nullptr;
    QAction* mnuRedo = nullptr;
    // The whole history as a list, to go to any step of it (frmHistory).
    QAction* mnuHistory = nullptr;
    // After Edit: the Frames window of the open movie.
    QMenu* mnuView = nullptr;
    QAction* mnuFrames = nullptr;
};

}  // namespace plix
