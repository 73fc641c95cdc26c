/*
 * Connects the Edit menu's actions to the session's history. Undo and redo, whether from the menu,
 * the history box or GoTo, pass through one SelectionMemory, so the selection goes back along with
 * the movie. The click handlers leave the menu alone: its captions and enabled states are set in
 * HistoryChanged when the session reports. The history box is made on request, reused while it
 * exists, and held by a QPointer that turns null once Qt deletes it.
 */
#include "app/EditCommands.h"

#include "app/MainControls.h"
#include "dialogs/FilePicker.h"
#include "historyview/frmHistory.h"
#include "session/MovieSession.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

namespace plix {

EditCommands::EditCommands(const MainControls& controls, MovieSession& session, FrameSelection& selection,
                           Prompter& prompter, FilePicker& picker)
    : m_controls(controls),
      m_session(session),
      m_memory(session, selection),
      m_prompter(prompter),
      m_picker(picker)
{
    connect(controls.mnuUndo, &QAction::triggered, this, &EditCommands::OnUndoClick);
    connect(controls.mnuRedo, &QAction::triggered, this, &EditCommands::OnRedoClick);
    connect(controls.mnuHistory, &QAction::triggered, this, &EditCommands::OnHistoryClick);
    m_session.Subscribe(*this);
}

EditCommands::~EditCommands()
{
    // The box follows the session, which may outlive this.
    delete m_history.data();
    m_session.Unsubscribe(*this);
}

void EditCommands::OnUndoClick()
{
    (void)m_memory.Undo();
}

void EditCommands::OnRedoClick()
{
    (void)m_memory.Redo();
}

void EditCommands::OnHistoryClick()
{
    // The box opens over the window the person asked in: the main window
    // or the Frames window, which holds this action too.
    QWidget* owner = QApplication::activeWindow();
    // When the history box is itself the active window it keeps its present parent, since it
    // cannot be its own. With no box and no active window the owner stays null and the main window
    // is taken below.
    if (!owner || owner == m_history) owner = m_history ? m_history->parentWidget() : nullptr;
    if (!owner) owner = m_controls.client->window();
    if (!m_history) {
        const StateFilePicker pickSaved = [this](FileChannels& channels, int channel) {
            FileRequest request;
            request.channel = channel;
            request.caption = "Save as Movie";
            request.openButtonCaption = "&Save";
            request.saveExtension = ".pxr";
            return m_picker.PickFile(request, channels);
        };
        m_history = new frmHistory(m_session, Calls(), pickSaved, m_prompter, owner);
    } else if (m_history->parentWidget() != owner) {
        // The flags are passed again because setParent without them would turn the box into a
        // plain child widget. Changing the parent also hides it, so show() has to come after.
        m_history->setParent(owner, m_history->windowFlags());
    }
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
    m_history->List().setFocus(Qt::OtherFocusReason);
}

StepCalls EditCommands::Calls()
{
    // Both lambdas hold `this`, so they are good only while this object lives; that is another
    // reason the destructor deletes the box that was given them.
    return {[this] { return m_memory.Undo(); }, [this] { return m_memory.Redo(); }};
}

void EditCommands::GoTo(std::uint64_t number)
{
    (void)GoToStep(m_session, number, Calls());
}

// Only newly made changes settle the selection here; for undo and redo, m_memory puts it back
// itself. `this` is the timer's context, so a pending call is dropped if this object goes first.
void EditCommands::MovieChanged(const ChangeNotice& notice)
{
    // The command that made the change moves the selection before control
    // comes back to the event loop.
    if (notice.cause == ChangeCause::Made) QTimer::singleShot(0, this, [this] { m_memory.Settle(); });
}

void EditCommands::HistoryChanged()
{
    // A null step means there is nothing to go to on that side: the item is disabled and shows its
    // bare caption.
    const HistoryStep* undo = m_session.UndoStep();
    const HistoryStep* redo = m_session.RedoStep();
    m_controls.mnuUndo->setEnabled(undo != nullptr);
    m_controls.mnuRedo->setEnabled(redo != nullptr);
    m_controls.mnuUndo->setText(undo ? QStringLiteral("&Undo ") + QString::fromStdString(undo->description)
                                     : QStringLiteral("&Undo"));
    m_controls.mnuRedo->setText(redo ? QStringLiteral("&Redo ") + QString::fromStdString(redo->description)
                                     : QStringLiteral("&Redo"));
}

}  // namespace plix
