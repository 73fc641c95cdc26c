/*
 * Builds the confirm and Cancel buttons and the row that holds them, and wires Cancel to reject
 * the box. The confirm button is left unconnected, so the caller decides what it does.
 */
#include "frames/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace plix {

DialogButtons MakeDialogButtons(QDialog& box, const QString& confirmText, const QString& confirmName)
{
    DialogButtons buttons;
    buttons.confirm = new QPushButton(confirmText, &box);
    buttons.confirm->setObjectName(confirmName);
    buttons.cancel = new QPushButton(QStringLiteral("Cancel"), &box);
    buttons.cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Cancel never takes the default when it has the focus: Enter confirms.
    buttons.cancel->setAutoDefault(false);
    buttons.confirm->setDefault(true);
    // Made without a parent: the caller must add it to the box's layout.
    buttons.row = new QHBoxLayout;
    // The stretch takes the spare width and pushes both buttons right.
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.confirm);
    buttons.row->addWidget(buttons.cancel);
    QObject::connect(buttons.cancel, &QPushButton::clicked, &box, &QDialog::reject);
    return buttons;
}

}  // namespace plix
