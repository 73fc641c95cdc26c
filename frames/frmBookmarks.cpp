/*
 * Lists bookmarks in one of two modes and reports what the user wants without changing a bookmark
 * itself. Ask fills the list through Show and opens the box; Confirm closes it and emits
 * Confirmed, after which Chosen still gives the name. Renaming and removing only emit requests
 * that carry names, and the owner answers by calling Show with the new list. Each row holds its
 * name twice, as editable text and as the stored name that identifies the bookmark, so an
 * unfinished or refused edit never changes what Chosen returns.
 */
#include "frames/frmBookmarks.h"

#include "frames/DialogButtons.h"
#include "frames/HistoryStateChoice.h"
#include "historyview/StepTimeText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace plix {
namespace {

// Where a row keeps its bookmark's name as it was before an edit.
constexpr int kNameRole = Qt::UserRole;

}  // namespace

frmBookmarks::frmBookmarks(QWidget* parent, Use use) : QDialog(parent)
{
    const bool manage = use == Use::Manage;
    setObjectName(manage ? QStringLiteral("frmBookmarks") : QStringLiteral("frmCompareBookmark"));
    setWindowTitle(manage ? QStringLiteral("Bookmarks")
                          : QString::fromLatin1(FramesMessages::kBookmarkStateTitle));
    auto* caption = new QLabel(QStringLiteral("&Bookmarks:"), this);
    lstBookmarks = new QTreeWidget(this);
    lstBookmarks->setObjectName(QStringLiteral("lstBookmarks"));
    lstBookmarks->setRootIsDecorated(false);
    lstBookmarks->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Step"), QStringLiteral("Made")});
    // Only F2 and Rename edit, and only the name.
    lstBookmarks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    caption->setBuddy(lstBookmarks);
    const DialogButtons buttons = manage ? MakeDialogButtons(*this, QStringLiteral("&Go To"),
                                                             QStringLiteral("cmdGoTo"))
                                         : MakeDialogButtons(*this);
    cmdGoTo = buttons.confirm;
    cmdCancel = buttons.cancel;
    if (manage) {
        // Installed only when managing, so F2 and Delete do nothing special in the list that
        // merely chooses.
        lstBookmarks->installEventFilter(this);
        cmdRename = new QPushButton(QStringLiteral("&Rename"), this);
        cmdRename->setObjectName(QStringLiteral("cmdRename"));
        cmdRemove = new QPushButton(QStringLiteral("Re&move"), this);
        cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
        // A dialog button with autoDefault on becomes the default while it has the focus; with it
        // off, Enter stays with Go To.
        for (QPushButton* button : {cmdRename, cmdRemove}) button->setAutoDefault(false);
        // Both go in at index 0, so Rename, inserted second, ends up to the left of Remove.
        buttons.row->insertWidget(0, cmdRemove);
        buttons.row->insertWidget(0, cmdRename);
        connect(cmdRename, &QPushButton::clicked, this, &frmBookmarks::Rename);
        connect(cmdRemove, &QPushButton::clicked, this, &frmBookmarks::Remove);
        connect(lstBookmarks, &QTreeWidget::itemChanged, this, &frmBookmarks::OnItemChanged);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(lstBookmarks, 1);
    layout->addLayout(buttons.row);
    resize(lstBookmarks->fontMetrics().averageCharWidth() * 70, lstBookmarks->fontMetrics().height() * 16);
    lstBookmarks->header()->resizeSection(kNameColumn, lstBookmarks->fontMetrics().averageCharWidth() * 36);

    connect(cmdGoTo, &QPushButton::clicked, this, &frmBookmarks::Confirm);
    connect(lstBookmarks, &QTreeWidget::itemActivated, this, &frmBookmarks::Confirm);
}

void frmBookmarks::Ask(const std::vector<Bookmark>& bookmarks)
{
    // Chosen by name, as Show expects. An empty list passes an empty name, which is compared with
    // no row.
    Show(bookmarks, bookmarks.empty() ? std::string() : bookmarks.front().name);
    open();
    activateWindow();
    lstBookmarks->setFocus(Qt::OtherFocusReason);
}

// Rebuilds every row, so item pointers from before the call are dead afterwards. If no bookmark is
// named `chosen`, say because it was just removed, the first row becomes current.
void frmBookmarks::Show(const std::vector<Bookmark>& bookmarks, const std::string& chosen)
{
    // Setting a row's text, data or flags emits itemChanged, which OnItemChanged would otherwise
    // take for a rename by the user.
    m_filling = true;
    lstBookmarks->clear();
    QTreeWidgetItem* current = nullptr;
    for (const Bookmark& bookmark : bookmarks) {
        auto* row = new QTreeWidgetItem(lstBookmarks);
        const QString name = QString::fromStdString(bookmark.name);
        row->setText(kNameColumn, name);
        row->setToolTip(kNameColumn, name);
        // The name the owner knows. Typing alters only the text, so this copy still tells which
        // bookmark an edit is about.
        row->setData(kNameColumn, kNameRole, name);
        row->setText(kStepColumn, QString::number(bookmark.step));
        row->setTextAlignment(kStepColumn, Qt::AlignRight | Qt::AlignVCenter);
        row->setText(kMadeColumn, QString::fromStdString(LocalTimeText(bookmark.madeMs)));
        // cmdRename exists only when managing, so it stands for the mode here. Without the flag,
        // editItem could not open an editor.
        if (cmdRename) row->setFlags(row->flags() | Qt::ItemIsEditable);
        if (bookmark.name == chosen) current = row;
    }
    for (int column : {kStepColumn, kMadeColumn}) lstBookmarks->resizeColumnToContents(column);
    const int rows = lstBookmarks->topLevelItemCount();
    if (rows > 0) lstBookmarks->setCurrentItem(current ? current : lstBookmarks->topLevelItem(0));
    // Rename and Remove are null in the list that merely chooses.
    for (QPushButton* button : {cmdGoTo, cmdRename, cmdRemove})
        if (button) button->setEnabled(rows > 0);
    m_filling = false;
}

std::optional<std::string> frmBookmarks::Chosen() const
{
    const QTreeWidgetItem* row = lstBookmarks->currentItem();
    if (!row) return std::nullopt;
    return row->data(kNameColumn, kNameRole).toString().toStdString();
}

void frmBookmarks::Confirm()
{
    if (!Chosen()) return;
    accept();
    emit Confirmed();
}

// Only opens the editor; the request to rename goes out from OnItemChanged once the new text is in
// the row.
void frmBookmarks::Rename()
{
    if (QTreeWidgetItem* row = lstBookmarks->currentItem()) {
        lstBookmarks->setFocus(Qt::OtherFocusReason);
        lstBookmarks->editItem(row, kNameColumn);
    }
}

void frmBookmarks::Remove()
{
    if (const std::optional<std::string> name = Chosen()) emit RemoveAsked(*name);
}

void frmBookmarks::OnItemChanged(QTreeWidgetItem* item, int column)
{
    if (m_filling || column != kNameColumn) return;
    // Copied out now, because the item may be deleted by a refill before the queued call runs.
    const std::string name = item->data(kNameColumn, kNameRole).toString().toStdString();
    const std::string newName = item->text(kNameColumn).toStdString();
    // Once the editor has closed: the rows are filled again after the rename.
    QMetaObject::invokeMethod(
        this, [this, name, newName] { emit RenameAsked(name, newName); }, Qt::QueuedConnection);
}

// Sees the list's keys before the list does; returning true keeps F2 and Delete from reaching it.
// Both need to come without modifiers, so Shift+Delete removes nothing.
bool frmBookmarks::eventFilter(QObject* watched, QEvent* event)
{
    // An editor open in the list takes its own keys.
    if (watched == lstBookmarks && event->type() == QEvent::KeyPress && lstBookmarks->currentItem()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
            Rename();
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            Remove();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace plix
