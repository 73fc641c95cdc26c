#include "app/EditCommands.h"

#include "app/MainControls.h"
#include "common/NumberText.h"
#include "movie/MovieSession.h"

#include <QAction>
#include <QLineEdit>

namespace plix {

EditCommands::EditCommands(const MainControls& controls, MovieSession& session)
    : m_controls(controls), m_session(session)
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
    const HistoryStep* step = m_session.UndoStep();
    if (!step) return;
    const auto* frames = std::get_if<RecordEdit>(&step->edit);
    const RecordEdit range = frames ? *frames : RecordEdit{};
    if (m_session.Undo() != MovieSession::Outcome::Done || !frames) return;
    // The range boxes show the frames that came back, through the boxes so
    // that their rules run as if typed.
    m_controls.txtStart->setText(QString::fromStdString(TrimmedNumberText(range.first)));
    m_controls.txtDuration->setText(QString::fromStdString(TrimmedNumberText(range.last - range.first + 1)));
}

void EditCommands::OnRedoClick()
{
    (void)m_session.Redo();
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
