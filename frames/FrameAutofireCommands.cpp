/*
 * Writes an autofire pattern into one button column over the highlighted frames. The menu action
 * opens the box with the last pattern; confirming it stores the pattern, hands it to the grid for
 * drags, and then writes it through MakeCyclePaint if there are frames and a button column to
 * write to. Reports from the session and the selection keep the action enabled just while
 * SelectedFrames gives a span.
 */
#include "frames/FrameAutofireCommands.h"

#include "common/QtChangeProgress.h"
#include "frames/CyclePaint.h"
#include "frames/FrameGrid.h"
#include "frames/LockedBytes.h"
#include "frames/ShiftSelection.h"
#include "frames/WindowAction.h"
#include "frames/frmAutofire.h"
#include "session/MovieSession.h"

#include <QAction>
#include <QLabel>
#include <QWidget>

namespace plix {

FrameAutofireCommands::FrameAutofireCommands(MovieSession& session, FrameSelection& selection,
                                             FrameGrid& grid, QLabel& written, QWidget& window)
    : QObject(&window),
      m_session(session),
      m_selection(selection),
      m_grid(grid),
      m_written(written),
      m_window(window)
{
    AddWindowAction(*this, m_actions, "mnuAutofire", QStringLiteral("Auto&fire..."),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), &FrameAutofireCommands::OnAutofireClick);
    m_box = new frmAutofire(&window);
    connect(m_box, &frmAutofire::Confirmed, this, &FrameAutofireCommands::OnPatternConfirmed);
    m_grid.SetAutofirePattern(m_pattern);
    m_session.Subscribe(*this);
    m_selection.Subscribe(*this);
    UpdateEnabled();
}

FrameAutofireCommands::~FrameAutofireCommands()
{
    // Both report to this object, so it leaves them before its members go.
    m_selection.Unsubscribe(*this);
    m_session.Unsubscribe(*this);
}

void FrameAutofireCommands::UpdateEnabled()
{
    const bool enabled = SelectedFrames(m_session, m_selection).has_value();
    for (QAction* action : m_actions) action->setEnabled(enabled);
}

void FrameAutofireCommands::OnAutofireClick()
{
    if (SelectedFrames(m_session, m_selection)) m_box->Ask(m_pattern);
}

void FrameAutofireCommands::OnPatternConfirmed(const AutofirePattern& pattern)
{
    // Kept before the checks below, so a pattern confirmed with nowhere to write it still fills
    // the box next time and is what a drag paints.
    m_pattern = pattern;
    m_grid.SetAutofirePattern(pattern);
    const std::optional<FrameSpan> frames = SelectedFrames(m_session, m_selection);
    const int column = m_grid.FocusColumn();
    // Column 0 is the frame number, so column 1 is entry 0 of Columns().
    if (!frames || column < 1 || column > static_cast<int>(m_grid.Columns().size())) return;
    const FrameColumn& button = m_grid.Columns()[static_cast<std::size_t>(column - 1)];
    // Measured on the whole highlight, while the write below gets the span from SelectedFrames.
    const std::optional<FrameSpan> left = FramesPastTheEnd(m_selection.Frames(), m_session.FrameCount());
    const QtChangeProgress::Over over(m_window);
    const std::optional<MovieSession::Outcome> made =
        MakeCyclePaint(m_session, m_selection, {button, pattern.Cycle(), frames->first, *frames});
    // No outcome means the locked column was left alone; frames left out are told of only after a
    // change that was done.
    if (!made)
        m_written.setText(QString::fromStdString(LockedEditText(button)));
    else if (*made == MovieSession::Outcome::Done && left)
        emit LeftPastTheEnd(*left);
}

void FrameAutofireCommands::MovieOpened()
{
    UpdateEnabled();
}

void FrameAutofireCommands::MovieClosed()
{
    // A box left open could otherwise confirm a pattern for a movie that is gone.
    m_box->reject();
    UpdateEnabled();
}

void FrameAutofireCommands::MovieChanged(const ChangeNotice&)
{
    UpdateEnabled();
}

void FrameAutofireCommands::SelectionChanged()
{
    UpdateEnabled();
}

}  // namespace plix
