#pragma once

#include "changes/ButtonCycle.h"

#include <QDialog>

class QCheckBox;
class QSpinBox;

namespace plix {

// The box Autofire... opens in the Frames window: how many frames the
// button is held, how many released, and whether the pattern starts held.
// OK (the default button) confirms.
class frmAutofire : public QDialog {
    Q_OBJECT

public:
    explicit frmAutofire(QWidget* parent);

    // Opens the box window-modally holding `pattern`, the held frames focused.
    void Ask(const AutofirePattern& pattern);
    AutofirePattern Pattern() const;

    QSpinBox& HeldField() { return *txtHeld; }
    QSpinBox& ReleasedField() { return *txtReleased; }
    QCheckBox& StartHeldBox() { return *chkStartHeld; }

signals:
    void Confirmed(const AutofirePattern& pattern);

private:
    QSpinBox* txtHeld = nullptr;
    QSpinBox* txtReleased = nullptr;
    QCheckBox* chkStartHeld = nullptr;
};

}  // namespace plix
