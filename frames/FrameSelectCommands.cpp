/*
 * Turns three menu actions into picks on the shared frame selection, each handler checking the
 * session again before it calls Pick. Session notices drive the rest: opening or closing a movie
 * forgets the remembered rows, a finished change replaces them, and each notice ends by working
 * out anew which actions are enabled.
 */
#include "frames/FrameSelectCommands.h"

#include "frames/FrameGrid.h"
#include "frames/SelectionSpans.h"
#include "frames/WindowAction.h"
#include "session/MovieSession.h"

#include <QAction>
#include <QWidget>

namespace plix {

FrameSelectCommands::FrameSelectCommands(MovieSession& session, FrameSelection& selection, FrameGrid& grid,
                                         QWidget& window)
    : QObject(&window), m_session(session), m_selection(selection), m_grid(grid)
{
    AddWindowAction(*this, m_actions, "mnuSelectAll", QStringLiteral("Select &All"),
                    QKeySequence(Qt::CTRL | Qt::Key_A), &FrameSelectCommands::OnSelectAllClick);
    AddWindowAction(*this, m_actions, "mnuSelectBetweenMarkers", QStringLiteral("Select Bet&ween Markers"),
                    QKeySequence(), &FrameSelectCommands::OnBetweenMarkersClick);
    AddWindowAction(*this, m_actions, "mnuReselectLastChange", QStringLiteral("Reselect Last Chan&ge"),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), &FrameSelectCommands::OnReselectClick);
    // back() is whichever action was added last, so this has to directly follow the Reselect call.
    m_reselect = m_actions.back();
    m_session.Subscribe(*this);
    UpdateEnabled();
}

FrameSelectCommands::~FrameSelectCommands()
{
    m_session.Unsubscribe(*this);
}

void FrameSelectCommands::UpdateEnabled()
{
    const bool frames = m_session.IsOpen() && m_session.FrameCount() >= 1;
    for (QAction* action : m_actions) action->setEnabled(frames);
    // Runs after the loop, which has just enabled this action with the others; the other way round
    // the loop would undo the stricter condition.
    m_reselect->setEnabled(frames && m_lastWritten.has_value());
}

void FrameSelectCommands::OnSelectAllClick()
{
    if (m_session.IsOpen() && m_session.FrameCount() >= 1) m_selection.Pick(1, m_session.FrameCount());
}

void FrameSelectCommands::OnBetweenMarkersClick()
{
    if (!m_session.IsOpen() || m_session.FrameCount() < 1) return;
    const FrameSpan frames = BetweenMarkers(m_session.Markers(), m_grid.FocusFrame(), m_session.FrameCount());
    m_selection.Pick(frames.first, frames.last);
}

void FrameSelectCommands::OnReselectClick()
{
    if (m_session.IsOpen() && m_lastWritten) m_selection.Pick(m_lastWritten->first, m_lastWritten->last);
}

void FrameSelectCommands::MovieOpened()
{
    // The rows are numbers in the movie that was open before and would point at unrelated frames
    // in this one.
    m_lastWritten.reset();
    UpdateEnabled();
}

void FrameSelectCommands::MovieClosed()
{
    m_lastWritten.reset();
    UpdateEnabled();
}

void FrameSelectCommands::MovieChanged(const ChangeNotice& notice)
{
    // A change that stopped wrote nothing: the last one that went through still counts.
    if (notice.finished) m_lastWritten = RowsWritten(notice);
    UpdateEnabled();
}

}  // namespace plix
