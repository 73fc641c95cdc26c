#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace plix {

// A small box of the Frames window that asks for one number: a caption
// over a field, focused, and OK (the default button, so Enter confirms) and
// Cancel. It only collects the text; its owner checks it and closes the box.
class NumberBox : public QDialog {
    Q_OBJECT

public:
    // `fieldName`: the field's object name.
    NumberBox(QWidget* parent, const QString& title, const QString& fieldName);

    QLineEdit& Field() { return *txtNumber; }

signals:
    void Confirmed(const QString& text);

protected:
    // Opens the box window-modally under `caption`, the field holding
    // `start`, selected so that typing replaces it, and focused.
    void AskUnder(const QString& caption, const QString& start = {});

private:
    QLabel* lblCaption = nullptr;
    QLineEdit* txtNumber = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

}  // namespace plix
