#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace plix {

// The row a small box of the Frames window ends with: the button that
// confirms (the default, so Enter gives it) and Cancel, which rejects the
// box, both at the right.
struct DialogButtons {
    QPushButton* confirm = nullptr;
    QPushButton* cancel = nullptr;
    QHBoxLayout* row = nullptr;
};

DialogButtons MakeDialogButtons(QDialog& box, const QString& confirmText = QStringLiteral("OK"),
                                const QString& confirmName = QStringLiteral("cmdOK"));

}  // namespace plix
