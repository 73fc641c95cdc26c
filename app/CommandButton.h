#pragma once

#include <QPushButton>

namespace plix {

// A command button of the main window, which has no default button: Enter
// and Return click the focused button, as Space does, instead of doing
// nothing. It never becomes a default button, so it looks like any other.
class CommandButton : public QPushButton {
    Q_OBJECT

public:
    CommandButton(const QString& caption, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace plix
