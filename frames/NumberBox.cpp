#include "frames/NumberBox.h"

#include <QHBoxLayout>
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
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addWidget(txtNumber);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, [this] { emit Confirmed(txtNumber->text()); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void NumberBox::AskUnder(const QString& caption, const QString& start)
{
    lblCaption->setText(caption);
    txtNumber->setText(start);
    txtNumber->selectAll();
    open();
    activateWindow();
    txtNumber->setFocus(Qt::OtherFocusReason);
}

}  // namespace plix
