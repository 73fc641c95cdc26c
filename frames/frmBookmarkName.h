#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace plix {

// The box Bookmark This State... (Ctrl+B) opens: a name for the state the
// movie is at, one line of text. OK (the default button) confirms.
class frmBookmarkName : public QDialog {
    Q_OBJECT

public:
    explicit frmBookmarkName(QWidget* parent);

    // Opens the box window-modally for the state at step `step`, empty.
    void Ask(std::uint64_t step);
    std::string Name() const;

    QLineEdit& NameField() { return *txtName; }

signals:
    void Confirmed();

private:
    QLabel* lblState = nullptr;
    QLineEdit* txtName = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

}  // namespace plix
