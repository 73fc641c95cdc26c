#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace plix {

// The small box Ctrl+G opens in the Frames window: a frame number field,
// focused, and OK (the default button, so Enter confirms) and Cancel. It
// only collects the text; its owner checks it and closes the box.
class frmGoToFrame : public QDialog {
    Q_OBJECT

public:
    explicit frmGoToFrame(QWidget* parent);

    QLineEdit& FrameField() { return *txtFrame; }
    // Opens the box window-modally, the field holding `current` (the
    // focused frame), selected so that typing replaces it, and focused.
    void Ask(std::int32_t frameCount, std::int32_t current);

signals:
    void Confirmed(const QString& text);

private:
    QLabel* lblFrame = nullptr;
    QLineEdit* txtFrame = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

}  // namespace plix
