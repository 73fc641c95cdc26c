/*
 * Lets the user describe what to look for and turns the fields into a FindTarget. Ask refills the
 * lists for the movie's format, restores the last search where it fits and opens the box without
 * waiting; after Confirmed the receiver calls Target. KindChosen keeps only the fields that matter
 * to the chosen kind enabled.
 */
#include "frames/frmFind.h"

#include "frames/DialogButtons.h"
#include "frames/FindWords.h"
#include "record/ButtonLayout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace plix {

frmFind::frmFind(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QString::fromLatin1(FramesMessages::kFindTitle));
    cboKind = new QComboBox(this);
    cboKind->setObjectName(QStringLiteral("cboKind"));
    // The row number is cast to and from FindKind, so the captions must stand in the order of the
    // enum's values.
    for (const char* caption : kFindKindCaptions) cboKind->addItem(QString::fromLatin1(caption));
    cboPlayer = new QComboBox(this);
    cboPlayer->setObjectName(QStringLiteral("cboPlayer"));
    cboButton = new QComboBox(this);
    cboButton->setObjectName(QStringLiteral("cboButton"));
    txtNote = new QLineEdit(this);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    const DialogButtons buttons = MakeDialogButtons(*this);
    cmdOK = buttons.confirm;
    cmdCancel = buttons.cancel;

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Find:"), cboKind);
    fields->addRow(QStringLiteral("&Player:"), cboPlayer);
    fields->addRow(QStringLiteral("&Button:"), cboButton);
    fields->addRow(QStringLiteral("&Note:"), txtNote);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cboKind, &QComboBox::currentIndexChanged, this, &frmFind::KindChosen);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        accept();
        emit Confirmed();
    });
}

void frmFind::Ask(bool threePlayer, const FindTarget& last)
{
    cboPlayer->clear();
    for (int player = 1; player <= PlayerCount(threePlayer); ++player)
        cboPlayer->addItem(QStringLiteral("Player %1").arg(player));
    cboButton->clear();
    for (int button = 1; button <= ButtonsPerPlayer(threePlayer); ++button)
        cboButton->addItem(QString::fromStdString(FindButtonCaption(button)));
    cboKind->setCurrentIndex(static_cast<int>(last.kind));
    txtNote->setText(QString::fromStdString(last.note));
    // Player and button count from 1 and rows from 0: player 2, button 3 selects rows 1 and 2, and
    // Target adds the 1 back. Otherwise the refilled lists stay on their first row.
    if (last.FitsFormat(threePlayer) && last.kind != FindKind::Changed && last.kind != FindKind::Note) {
        cboPlayer->setCurrentIndex(last.player - 1);
        cboButton->setCurrentIndex(last.button - 1);
    }
    // currentIndexChanged stays silent when the kind is the same as last time, so the fields are
    // set here as well.
    KindChosen();
    open();
    activateWindow();
    cboKind->setFocus(Qt::OtherFocusReason);
}

FindTarget frmFind::Target() const
{
    // The player and button are filled in for every kind, but the note is dropped unless the kind
    // is Note, so text left in the disabled field does not travel along.
    const auto kind = static_cast<FindKind>(cboKind->currentIndex());
    return {kind, cboPlayer->currentIndex() + 1, cboButton->currentIndex() + 1,
            kind == FindKind::Note ? txtNote->text().toStdString() : std::string()};
}

void frmFind::KindChosen()
{
    const auto kind = static_cast<FindKind>(cboKind->currentIndex());
    const bool button = kind != FindKind::Changed && kind != FindKind::Note;
    cboPlayer->setEnabled(button);
    cboButton->setEnabled(button);
    txtNote->setEnabled(kind == FindKind::Note);
}

}  // namespace plix
