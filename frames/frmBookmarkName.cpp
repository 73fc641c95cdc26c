/*
 * Asks for one line of text to name a step. Ask puts the step in the caption, empties the field
 * and returns with the box open; Confirmed carries nothing, so its receiver calls Name to fetch
 * the text.
 */
#include "frames/frmBookmarkName.h"

#include "frames/DialogButtons.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace plix {

frmBookmarkName::frmBookmarkName(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBookmarkName"));
    setWindowTitle(QStringLiteral("Bookmark This State"));
    lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    // The buddy lets the &N in the caption that Ask sets move the focus to the name field.
    lblState->setBuddy(txtName);
    const DialogButtons buttons = MakeDialogButtons(*this);
    cmdOK = buttons.confirm;
    cmdCancel = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblState);
    layout->addWidget(txtName);
    layout->addLayout(buttons.row);
    txtName->setMinimumWidth(txtName->fontMetrics().averageCharWidth() * 40);

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        accept();
        emit Confirmed();
    });
}

void frmBookmarkName::Ask(std::uint64_t step)
{
    lblState->setText(QStringLiteral("&Name of the state at step %1:").arg(step));
    txtName->clear();
    open();
    activateWindow();
    txtName->setFocus(Qt::OtherFocusReason);
}

std::string frmBookmarkName::Name() const
{
    // Goes out as typed, in UTF-8; an empty or blank name is not refused here.
    return txtName->text().toStdString();
}

}  // namespace plix
