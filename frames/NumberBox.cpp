/*
 * Builds a fixed-size box with a caption over one text field and passes the field's raw text on
 * through Confirmed. The number is not checked here.
 */
#include "frames/NumberBox.h"

#include "frames/DialogButtons.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace plix {

NumberBox::NumberBox(QWidget* parent, const QString& title, const QString& fieldName) : QDialog(parent)
{
    setWindowTitle(title);
    lblCaption = new QLabel(this);
    txtNumber = new QLineEdit(this);
    txtNumber->setObjectName(fieldName);
    lblCaption->setBuddy(txtNumber);
    const DialogButtons buttons = MakeDialogButtons(*this);
    cmdOK = buttons.confirm;
    cmdCancel = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addWidget(txtNumber);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The box is not closed here, so the listener can refuse the text and leave it up for
    // correction.
    connect(cmdOK, &QPushButton::clicked, this, [this] { emit Confirmed(txtNumber->text()); });
}

void NumberBox::AskUnder(const QString& caption, const QString& start)
{
    lblCaption->setText(caption);
    txtNumber->setText(start);
    txtNumber->selectAll();
    open();
    activateWindow();
    // Set on every opening, as the same box is used again and may have been left with the focus on
    // a button.
    txtNumber->setFocus(Qt::OtherFocusReason);
}

}  // namespace plix
