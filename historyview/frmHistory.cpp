/*
 * Shows the session's history as a list and lets the person go to a row's state or save it as a
 * movie. The box holds no copy of the history: it observes the session, and each notice makes Fill
 * rebuild the list from HistoryRows. Fill stores the step's number in each item, and GoToChosen
 * and SaveChosen read it back from the current item to know which state is meant. Neither
 * refreshes the list itself; that is left to the session's notices.
 */
#include "historyview/frmHistory.h"

#include "common/MessageTitles.h"
#include "common/Prompter.h"
#include "common/QtChangeProgress.h"
#include "fileio/FileChannels.h"
#include "historyview/HistoryRows.h"
#include "historyview/StepTimeText.h"
#include "record/MovieFile.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"
#include "session/StateExport.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace plix {
namespace {

constexpr char kTitle[] = "History";

// What a bookmarked row adds to its words: " (bookmarked: a, b)".
QString BookmarkedText(const HistoryRow& row)
{
    if (row.bookmarks.empty()) return {};
    QStringList names;
    for (const std::string& name : row.bookmarks) names.push_back(QString::fromStdString(name));
    return QStringLiteral(" (bookmarked: %1)").arg(names.join(QStringLiteral(", ")));
}

// Gives the text of one cell. Branches are set in with plain spaces, four a level, so a row at
// indent 2 has eight before its words. A row without a time, such as row 0, leaves the last column
// blank.
QString RowText(const HistoryRow& row, int column)
{
    switch (column) {
        case frmHistory::kNumberColumn:
            return QString::number(row.number);
        case frmHistory::kChangeColumn:
            // A branch's rows stand in from the one they left.
            return QString(static_cast<qsizetype>(4 * row.indent), QLatin1Char(' ')) +
                   QString::fromStdString(row.words) + BookmarkedText(row);
        case frmHistory::kFramesColumn:
            return QString::fromStdString(row.frames);
        default:
            return row.madeMs ? QString::fromStdString(LocalTimeText(*row.madeMs)) : QString();
    }
}

}  // namespace

// The widgets are children of the box, so Qt deletes them with it. Subscribing comes after they
// are made, because a notice runs Fill, which works on them. The closing call to Fill shows a
// movie that is already open, without waiting for a notice.
frmHistory::frmHistory(MovieSession& session, StepCalls calls, StateFilePicker pickSaved, Prompter& prompter,
                       QWidget* owner)
    : QDialog(owner),
      m_session(session),
      m_calls(std::move(calls)),
      m_pickSaved(std::move(pickSaved)),
      m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QString::fromLatin1(kTitle));
    lstHistory = new QTreeWidget(this);
    lstHistory->setObjectName(QStringLiteral("lstHistory"));
    lstHistory->setAccessibleName(QStringLiteral("Steps of the history"));
    // The rows are all top-level items, so there is nothing to expand.
    lstHistory->setRootIsDecorated(false);
    lstHistory->setUniformRowHeights(true);
    lstHistory->setAllColumnsShowFocus(true);
    lstHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    lstHistory->setHeaderLabels(
        {QStringLiteral("#"), QStringLiteral("Change"), QStringLiteral("Frames"), QStringLiteral("Made")});
    lblPosition = new QLabel(this);
    lblPosition->setObjectName(QStringLiteral("lblPosition"));
    lblPosition->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cmdGoTo = new QPushButton(QStringLiteral("&Go to"), this);
    cmdGoTo->setObjectName(QStringLiteral("cmdGoTo"));
    cmdSaveAsMovie = new QPushButton(QStringLiteral("Save as &Movie..."), this);
    cmdSaveAsMovie->setObjectName(QStringLiteral("cmdSaveAsMovie"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Enter is the list's (it chooses the row); no button takes it.
    for (QPushButton* button : {cmdGoTo, cmdSaveAsMovie, cmdClose}) button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblPosition, 1);
    buttons->addWidget(cmdGoTo);
    buttons->addWidget(cmdSaveAsMovie);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstHistory, 1);
    layout->addLayout(buttons);
    resize(640, 360);
    // Fill fits the other three columns to their text but leaves this one alone, so a width the
    // person sets lasts through refills.
    lstHistory->header()->resizeSection(kChangeColumn, 300);

    connect(lstHistory, &QTreeWidget::itemActivated, this, &frmHistory::GoToChosen);
    connect(cmdGoTo, &QPushButton::clicked, this, &frmHistory::GoToChosen);
    connect(cmdSaveAsMovie, &QPushButton::clicked, this, &frmHistory::SaveChosen);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    m_session.Subscribe(*this);
    Fill();
}

frmHistory::~frmHistory()
{
    // The session must outlive the box, and without this it would go on notifying an observer that
    // is gone.
    m_session.Unsubscribe(*this);
}

// Rebuilds everything from the session's present state. Clearing the list deletes its items, so no
// item pointer may be kept across a call, and whatever row was chosen before gives way to the one
// the movie is at.
void frmHistory::Fill()
{
    lstHistory->clear();
    const bool open = m_session.IsOpen();
    cmdGoTo->setEnabled(open);
    cmdSaveAsMovie->setEnabled(open);
    if (!open) {
        lblPosition->setText(QStringLiteral("No movie is open."));
        return;
    }
    const std::vector<HistoryRow> rows = HistoryRows(m_session);
    QTreeWidgetItem* current = nullptr;
    // HistoryRows puts row 0 in before any step, so front() exists even for a movie with an empty
    // history.
    const HistoryRow* at = &rows.front();
    for (const HistoryRow& row : rows) {
        auto* item = new QTreeWidgetItem(lstHistory);
        for (int column = 0; column < kColumnCount; ++column) item->setText(column, RowText(row, column));
        item->setTextAlignment(kNumberColumn, Qt::AlignRight | Qt::AlignVCenter);
        // Rows stand in tree order, so a row's place in the list need not be its number.
        item->setData(kNumberColumn, kStepRole, QVariant::fromValue(static_cast<qulonglong>(row.number)));
        // What bold and grey show, in words for a screen reader, and the bookmarks.
        QStringList said{QString::number(row.number)};
        // An undone, bookmarked step 8 is read as "8, undone, bookmarked". A row with nothing to
        // add gets no accessible text of its own.
        if (row.current || row.undone)
            said.push_back(row.current ? QStringLiteral("current") : QStringLiteral("undone"));
        if (!row.bookmarks.empty()) said.push_back(QStringLiteral("bookmarked"));
        if (said.size() > 1)
            item->setData(kNumberColumn, Qt::AccessibleTextRole, said.join(QStringLiteral(", ")));
        // The path from the oldest state to the movie's.
        if (!row.undone) {
            QFont bold = item->font(kChangeColumn);
            bold.setBold(true);
            for (int column = 0; column < kColumnCount; ++column) item->setFont(column, bold);
        }
        if (row.current) {
            current = item;
            at = &row;
        }
        if (row.undone)
            for (int column = 0; column < kColumnCount; ++column)
                item->setForeground(column, palette().brush(QPalette::Disabled, QPalette::Text));
    }
    for (int column : {kNumberColumn, kFramesColumn, kMadeColumn}) lstHistory->resizeColumnToContents(column);
    lstHistory->setCurrentItem(current);
    lstHistory->scrollToItem(current);
    // The words are filled in last, so a "%1" inside a description is not mistaken for a place
    // marker.
    lblPosition->setText(
        QStringLiteral("The movie is at step %1: %2").arg(at->number).arg(QString::fromStdString(at->words)));
}

// Undoes a disabling that came down from the owner. Qt sets WA_ForceDisabled when the box itself
// is disabled by a direct call, and that is left standing. Calling setEnabled sends another
// EnabledChange, but by then the box is enabled, so the condition fails and it does not recurse.
void frmHistory::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The window it opened over is only where it shows: the Frames window is
    // disabled while no movie is open, and the box must still say so and close.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && !testAttribute(Qt::WA_ForceDisabled))
        setEnabled(true);
}

void frmHistory::GoToChosen()
{
    QTreeWidgetItem* item = lstHistory->currentItem();
    if (!item || !m_session.IsOpen()) return;
    // Copied out before the walk starts, because the notices it causes refill the list and delete
    // `item`.
    const std::uint64_t number = item->data(kNumberColumn, kStepRole).toULongLong();
    // The progress box comes up over this box, the window the person acted in.
    const QtChangeProgress::Over over(*this);
    (void)GoToStep(m_session, number, m_calls);
}

void frmHistory::SaveChosen()
{
    QTreeWidgetItem* item = lstHistory->currentItem();
    if (!item || !m_session.IsOpen()) return;
    // Taken before the chooser opens, since a refill in the meantime would delete `item`.
    const std::uint64_t number = item->data(kNumberColumn, kStepRole).toULongLong();
    // The chooser and any message come up over this box.
    const QtChangeProgress::Over over(*this);
    // Declared outside both calls because the picker acquires the file on it and WriteStateFile
    // then needs it still held.
    FileChannels out;
    const std::string path = m_pickSaved(out, MovieFile::kChannel);
    if (path.empty()) return;
    const StateExported saved = WriteStateFile(m_session, number, path, out);
    if (saved.outcome == StateExported::Outcome::Failed)
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::WriteFailureText(saved.code));
}

}  // namespace plix
