#include "frames/frmGoToFrame.h"

#include "common/NumberText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace plix {

frmGoToFrame::frmGoToFrame(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGoToFrame"));
    setWindowTitle(QStringLiteral("Go to Frame"));
    lblFrame = new QLabel(QStringLiteral("&Frame number:"), this);
    txtFrame = new QLineEdit(this);
    txtFrame->setObjectName(QStringLiteral("txtFrame"));
    lblFrame->setBuddy(txtFrame);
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
    layout->addWidget(lblFrame);
    layout->addWidget(txtFrame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, [this] { emit Confirmed(txtFrame->text()); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmGoToFrame::Ask(std::int32_t frameCount, std::int32_t current)
{
    lblFrame->setText(QStringLiteral("&Frame number (1 to %1):")
                          .arg(QString::fromStdString(TrimmedNumberText(frameCount))));
    txtFrame->setText(QString::fromStdString(TrimmedNumberText(current)));
    txtFrame->selectAll();
    open();
    activateWindow();
    txtFrame->setFocus(Qt::OtherFocusReason);
}

}  // namespace plix
