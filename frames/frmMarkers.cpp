#include "frames/frmMarkers.h"

#include "frames/DialogButtons.h"
#include "frames/MarkerWords.h"
#include "markers/MarkerSet.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace plix {

frmMarkers::frmMarkers(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMarkers"));
    setWindowTitle(QStringLiteral("Markers"));
    auto* caption = new QLabel(QStringLiteral("&Markers:"), this);
    lstMarkers = new QListWidget(this);
    lstMarkers->setObjectName(QStringLiteral("lstMarkers"));
    caption->setBuddy(lstMarkers);
    const DialogButtons buttons =
        MakeDialogButtons(*this, QStringLiteral("&Go To"), QStringLiteral("cmdGoTo"));
    cmdGoTo = buttons.confirm;
    cmdCancel = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(lstMarkers, 1);
    layout->addLayout(buttons.row);
    resize(lstMarkers->fontMetrics().averageCharWidth() * 50, lstMarkers->fontMetrics().height() * 20);

    connect(cmdGoTo, &QPushButton::clicked, this, &frmMarkers::Confirm);
    connect(lstMarkers, &QListWidget::itemActivated, this, &frmMarkers::Confirm);
}

void frmMarkers::Ask(const MarkerSet& markers, std::int32_t near)
{
    lstMarkers->clear();
    int chosen = -1;
    for (const auto& [frame, note] : markers.All()) {
        auto* row =
            new QListWidgetItem(QString::fromStdString(MarkerWords::ListRowText(frame, note)), lstMarkers);
        row->setData(Qt::UserRole, frame);
        if (chosen < 0 && frame >= near) chosen = lstMarkers->count() - 1;
    }
    if (lstMarkers->count() > 0) lstMarkers->setCurrentRow(chosen < 0 ? lstMarkers->count() - 1 : chosen);
    cmdGoTo->setEnabled(lstMarkers->count() > 0);
    open();
    activateWindow();
    lstMarkers->setFocus(Qt::OtherFocusReason);
}

std::optional<std::int32_t> frmMarkers::Chosen() const
{
    const QListWidgetItem* row = lstMarkers->currentItem();
    if (!row) return std::nullopt;
    return row->data(Qt::UserRole).toInt();
}

void frmMarkers::Confirm()
{
    if (!Chosen()) return;
    accept();
    emit Confirmed();
}

}  // namespace plix
