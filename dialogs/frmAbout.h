#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace plix {

// The About window: the program's name, a credit line, a line saying what it
// is for and its picture. Closed by OK (also Enter) or the title bar; Escape
// does nothing, as the window has no cancel button.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateWidgets();
    void ConnectWidgets();

    QPushButton* cmdOK = nullptr;
    QLabel* lblAbout = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Image1 = nullptr;
};

}  // namespace plix
