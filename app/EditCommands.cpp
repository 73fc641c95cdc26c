#include "app/EditCommands.h"

#include "app/MainControls.h"
#include "movie/MovieSession.h"

#include <QAction>
#include <QTimer>

namespace plix {

EditCommands::EditCommands(const MainControls& controls, MovieSession& session, FrameSelection& selection)
    : m_controls(controls), m_session(session), m_memory(session, selection)
{
    connect(controls.mnuUndo, &QAction::triggered, this, &EditCommands::OnUndoClick);
    connect(controls.mnuRedo, &QAction::triggered, this, &EditCommands::OnRedoClick);
    m_session.Subscribe(*this);
}

EditCommands::~EditCommands()
{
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

void EditCommands::MovieChanged(const ChangeNotice& notice)
{
    // The command that made the change moves the selection before control
    // comes back to the event loop.
    if (notice.cause == ChangeCause::Made) QTimer::singleShot(0, this, [this] { m_memory.Settle(); });
}

void EditCommands::HistoryChanged()
{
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
