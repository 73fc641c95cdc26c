/*
 * Lists the markers as rows of a tree and turns clicks, keys and in-place edits into signals,
 * without changing the MarkerSet itself. Ask fills the list through Show and then opens the box;
 * Show alone refills it while it is open. Each row keeps its frame number under Qt::UserRole,
 * which is read back whenever a row has to be named, so the displayed text is never parsed.
 */
#include "frames/frmMarkers.h"

#include "common/NumberText.h"
#include "frames/DialogButtons.h"
#include "markers/MarkerSet.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace plix {
namespace {

constexpr int kFrameColumn = 0;
constexpr int kNoteColumn = 1;

}  // namespace

frmMarkers::frmMarkers(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMarkers"));
    setWindowTitle(QStringLiteral("Markers"));
    auto* caption = new QLabel(QStringLiteral("&Markers:"), this);
    lstMarkers = new QTreeWidget(this);
    lstMarkers->setObjectName(QStringLiteral("lstMarkers"));
    lstMarkers->setRootIsDecorated(false);
    lstMarkers->setHeaderLabels({QStringLiteral("Frame"), QStringLiteral("Note")});
    lstMarkers->header()->setStretchLastSection(true);
    // Only F2 edits, and only the note.
    lstMarkers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list has the keyboard while the box is open, so F2 and Delete are caught before the tree
    // handles them.
    lstMarkers->installEventFilter(this);
    caption->setBuddy(lstMarkers);
    const DialogButtons buttons =
        MakeDialogButtons(*this, QStringLiteral("&Go To"), QStringLiteral("cmdGoTo"));
    cmdGoTo = buttons.confirm;
    cmdCancel = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(lstMarkers, 1);
    layout->addLayout(buttons.row);
    resize(lstMarkers->fontMetrics().averageCharWidth() * 60, lstMarkers->fontMetrics().height() * 20);

    connect(cmdGoTo, &QPushButton::clicked, this, &frmMarkers::Confirm);
    connect(lstMarkers, &QTreeWidget::itemActivated, this, &frmMarkers::Confirm);
    connect(lstMarkers, &QTreeWidget::itemChanged, this, &frmMarkers::OnItemChanged);
}

void frmMarkers::Ask(const MarkerSet& markers, std::int32_t near)
{
    Show(markers, near);
    open();
    activateWindow();
    lstMarkers->setFocus(Qt::OtherFocusReason);
}

void frmMarkers::Show(const MarkerSet& markers, std::int32_t near)
{
    // Setting text or data on a row already in the tree emits itemChanged; without this flag each
    // note filled in would go out as an edit.
    m_filling = true;
    lstMarkers->clear();
    QTreeWidgetItem* chosen = nullptr;
    for (const auto& [frame, note] : markers.All()) {
        auto* row = new QTreeWidgetItem(lstMarkers);
        row->setText(kFrameColumn, QString::fromStdString(TrimmedNumberText(frame)));
        row->setTextAlignment(kFrameColumn, Qt::AlignRight | Qt::AlignVCenter);
        row->setText(kNoteColumn, QString::fromStdString(note));
        // Where the column is too narrow for it, the whole note is the tooltip.
        row->setToolTip(kNoteColumn, QString::fromStdString(note));
        row->setData(kFrameColumn, Qt::UserRole, frame);
        // editItem opens an editor only on an editable item, even though F2 calls it directly.
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        // With markers at 10, 50 and 90, a `near` of 60 chooses 90; a `near` of 95 finds none, and
        // the last row is made current below.
        if (!chosen && frame >= near) chosen = row;
    }
    lstMarkers->resizeColumnToContents(kFrameColumn);
    const int rows = lstMarkers->topLevelItemCount();
    if (rows > 0) lstMarkers->setCurrentItem(chosen ? chosen : lstMarkers->topLevelItem(rows - 1));
    cmdGoTo->setEnabled(rows > 0);
    m_filling = false;
}

std::optional<std::int32_t> frmMarkers::Chosen() const
{
    const QTreeWidgetItem* row = lstMarkers->currentItem();
    if (!row) return std::nullopt;
    return row->data(kFrameColumn, Qt::UserRole).toInt();
}

void frmMarkers::Confirm()
{
    // With an empty list there is no frame to go to, so the box stays open.
    if (!Chosen()) return;
    // Accepting hides the box but leaves its rows, so Chosen still answers while Confirmed is
    // handled.
    accept();
    emit Confirmed();
}

void frmMarkers::OnItemChanged(QTreeWidgetItem* item, int column)
{
    if (m_filling || column != kNoteColumn) return;
    // Frame and note are copied out now because Show deletes the items, and `item` may be gone
    // when the queued call runs.
    const std::int32_t frame = item->data(kFrameColumn, Qt::UserRole).toInt();
    const std::string note = item->text(kNoteColumn).toStdString();
    // Once the editor has closed: the rows are filled again after the step.
    QMetaObject::invokeMethod(
        this, [this, frame, note] { emit NoteEdited(frame, note); }, Qt::QueuedConnection);
}

bool frmMarkers::eventFilter(QObject* watched, QEvent* event)
{
    // An editor open in the list takes its own keys.
    if (watched == lstMarkers && event->type() == QEvent::KeyPress && lstMarkers->currentItem()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
            lstMarkers->editItem(lstMarkers->currentItem(), kNoteColumn);
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            // The current item was tested above, so Chosen holds a frame here.
            emit RemoveAsked(*Chosen());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace plix
