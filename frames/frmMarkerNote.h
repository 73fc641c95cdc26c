#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace plix {

// The box Edit Note (F2) opens: the note of the marker at one frame, one
// line of text. OK (the default button) confirms.
class frmMarkerNote : public QDialog {
    Q_OBJECT

public:
    explicit frmMarkerNote(QWidget* parent);

    // Opens the box window-modally for `frame`, holding `note` selected.
    void Ask(std::int32_t frame, const std::string& note);
    std::int32_t Frame() const { return m_frame; }
    std::string Note() const;

    QLineEdit& NoteField() { return *txtNote; }

signals:
    void Confirmed();

private:
    QLabel* lblFrame = nullptr;
    QLineEdit* txtNote = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    std::int32_t m_frame = 0;
};

}  // namespace plix
