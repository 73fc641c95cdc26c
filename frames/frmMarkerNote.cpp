/*
 * Builds the one-line note box and hands back what was typed. Ask fills it for one marker and
 * returns at once, so the answer comes through Confirmed, after which the caller reads Frame() and
 * Note().
 */
#include "frames/frmMarkerNote.h"

#include "common/NumberText.h"
#include "frames/DialogButtons.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace plix {

frmMarkerNote::frmMarkerNote(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMarkerNote"));
    setWindowTitle(QStringLiteral("Edit Note"));
    lblFrame = new QLabel(this);
    lblFrame->setObjectName(QStringLiteral("lblFrame"));
    txtNote = new QLineEdit(this);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    lblFrame->setBuddy(txtNote);
    const DialogButtons buttons = MakeDialogButtons(*this);
    cmdOK = buttons.confirm;
    cmdCancel = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFrame);
    layout->addWidget(txtNote);
    layout->addLayout(buttons.row);
    txtNote->setMinimumWidth(txtNote->fontMetrics().averageCharWidth() * 40);

    // The box is closed before Confirmed goes out, so a handler may open another window without
    // this one still blocking its parent.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        accept();
        emit Confirmed();
    });
}

void frmMarkerNote::Ask(std::int32_t frame, const std::string& note)
{
    // Kept because the label holds the frame only as text, and whoever handles Confirmed needs to
    // know which marker the note belongs to.
    m_frame = frame;
    lblFrame->setText(QStringLiteral("&Note of the marker at frame %1:")
                          .arg(QString::fromStdString(TrimmedNumberText(frame))));
    txtNote->setText(QString::fromStdString(note));
    txtNote->selectAll();
    open();
    activateWindow();
    txtNote->setFocus(Qt::OtherFocusReason);
}

std::string frmMarkerNote::Note() const
{
    return txtNote->text().toStdString();
}

}  // namespace plix
