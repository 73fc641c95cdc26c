#pragma once

#include "lookup/FrameFind.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace plix {

// The box Ctrl+F opens in the Frames window: what to find, a kind and, for
// the button kinds, a player and a button, for a marker the text its note
// contains. OK (the default button) confirms.
class frmFind : public QDialog {
    Q_OBJECT

public:
    explicit frmFind(QWidget* parent);

    // Opens the box window-modally with the players and buttons of the
    // format, `last` chosen where it fits.
    void Ask(bool threePlayer, const FindTarget& last);
    FindTarget Target() const;

    QComboBox& KindField() { return *cboKind; }
    QComboBox& PlayerField() { return *cboPlayer; }
    QComboBox& ButtonField() { return *cboButton; }
    QLineEdit& NoteField() { return *txtNote; }

signals:
    void Confirmed();

private:
    void KindChosen();

    QComboBox* cboKind = nullptr;
    QComboBox* cboPlayer = nullptr;
    QComboBox* cboButton = nullptr;
    QLineEdit* txtNote = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

}  // namespace plix
