/*
 * Carries out the marker commands of the Frames window. A menu action or a signal from one of the
 * two boxes lands in a handler, which checks that a movie is open, takes the frame from the grid's
 * focus or from the box, and asks the session for the change or moves the grid. The session owns
 * the markers; nothing is cached here, so they are looked up again for each command. Confirming a
 * box is a separate, later call, so its handler repeats the check for an open movie.
 */
#include "frames/FrameMarkerCommands.h"

#include "common/QtChangeProgress.h"
#include "frames/FrameGrid.h"
#include "frames/MarkerWords.h"
#include "frames/WindowAction.h"
#include "frames/frmMarkerNote.h"
#include "frames/frmMarkers.h"
#include "lookup/MarkerFind.h"
#include "session/MovieSession.h"

#include <QAction>
#include <QLabel>
#include <QWidget>

namespace plix {

FrameMarkerCommands::FrameMarkerCommands(MovieSession& session, FrameGrid& grid, QLabel& line,
                                         QWidget& window)
    : QObject(&window), m_session(session), m_grid(grid), m_line(line), m_window(window)
{
    AddWindowAction(*this, m_actions, "mnuSetMarker", QStringLiteral("Set or Remove &Marker"),
                    QKeySequence(Qt::CTRL | Qt::Key_M), &FrameMarkerCommands::OnSetOrRemoveClick);
    AddWindowAction(*this, m_actions, "mnuEditNote", QStringLiteral("&Edit Note..."),
                    QKeySequence(Qt::Key_F2), &FrameMarkerCommands::OnEditNoteClick);
    AddWindowAction(*this, m_actions, "mnuNextMarker", QStringLiteral("&Next Marker"),
                    QKeySequence(Qt::CTRL | Qt::Key_PageDown), &FrameMarkerCommands::OnNextClick);
    AddWindowAction(*this, m_actions, "mnuPreviousMarker", QStringLiteral("&Previous Marker"),
                    QKeySequence(Qt::CTRL | Qt::Key_PageUp), &FrameMarkerCommands::OnPreviousClick);
    AddWindowAction(*this, m_actions, "mnuMarkerList", QStringLiteral("Markers &List..."),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), &FrameMarkerCommands::OnListClick);
    // Each box is made once and used for every request, so its signals are connected once, here.
    m_noteBox = new frmMarkerNote(&window);
    m_listBox = new frmMarkers(&window);
    connect(m_noteBox, &frmMarkerNote::Confirmed, this, &FrameMarkerCommands::OnNoteConfirmed);
    connect(m_listBox, &frmMarkers::Confirmed, this, &FrameMarkerCommands::OnListConfirmed);
    connect(m_listBox, &frmMarkers::NoteEdited, this, &FrameMarkerCommands::OnListNoteEdited);
    connect(m_listBox, &frmMarkers::RemoveAsked, this, &FrameMarkerCommands::OnListRemoveAsked);
}

void FrameMarkerCommands::OnSetOrRemoveClick()
{
    // An open movie can be empty, and then there is no frame for the focus to stand on.
    if (!m_session.IsOpen() || m_grid.FrameCount() < 1) return;
    const std::int32_t frame = m_grid.FocusFrame();
    // Find returns null only where there is no marker. One with an empty note still counts as
    // there, so a second press removes what the first one set.
    if (m_session.Markers().Find(frame))
        (void)m_session.RemoveMarker(frame);
    else
        (void)m_session.SetMarker(frame, {});
}

void FrameMarkerCommands::OnEditNoteClick()
{
    if (m_session.IsOpen() && m_grid.FrameCount() >= 1) EditNote(m_grid.FocusFrame());
}

void FrameMarkerCommands::EditNote(std::int32_t frame)
{
    // No marker is made yet for a frame without one: the box starts empty, and only confirming it
    // reaches the session. Callers see to it that a movie is open.
    const std::string* note = m_session.Markers().Find(frame);
    m_noteBox->Ask(frame, note ? *note : std::string());
}

void FrameMarkerCommands::OnNoteConfirmed()
{
    if (!m_session.IsOpen()) return;
    // The box has just closed: a box the change brings up goes over this window.
    const QtChangeProgress::Over over(m_window);
    (void)m_session.SetMarker(m_noteBox->Frame(), m_noteBox->Note());
}

void FrameMarkerCommands::OnNextClick()
{
    GoToMarker(FindDirection::Forward);
}

void FrameMarkerCommands::OnPreviousClick()
{
    GoToMarker(FindDirection::Backward);
}

void FrameMarkerCommands::GoToMarker(FindDirection direction)
{
    if (!m_session.IsOpen()) return;
    // Every marker matches an empty text, so this goes on from the other end as Find does.
    const FindOutcome found =
        MarkerFind::Next(m_session.Markers(), {}, m_session.FrameCount(), m_grid.FocusFrame(), direction);
    // Without a marker to go to, the focus stays put and only the line changes.
    if (found.kind != FindOutcome::Kind::Found) {
        m_line.setText(QString::fromLatin1(MarkerWords::kNoMarkerText));
        return;
    }
    m_grid.GoToFrame(found.frame);
    m_line.setText(QString::fromStdString(
        MarkerWords::GoneToText(found, m_session.Markers().Find(found.frame), direction)));
}

void FrameMarkerCommands::OnListClick()
{
    if (m_session.IsOpen()) m_listBox->Ask(m_session.Markers(), m_grid.FocusFrame());
}

void FrameMarkerCommands::OnListNoteEdited(std::int32_t frame, const std::string& note)
{
    // The list stays open during edits, so its changes come here one by one rather than when it is
    // confirmed.
    if (!m_session.IsOpen()) return;
    (void)m_session.SetMarker(frame, note);
    // Whether or not the step was made, the list shows the markers as they are.
    m_listBox->Show(m_session.Markers(), frame);
}

void FrameMarkerCommands::OnListRemoveAsked(std::int32_t frame)
{
    if (!m_session.IsOpen()) return;
    (void)m_session.RemoveMarker(frame);
    // Filled again from the session, so a removal that was not made leaves the marker in the list.
    m_listBox->Show(m_session.Markers(), frame);
}

void FrameMarkerCommands::OnListConfirmed()
{
    const std::optional<std::int32_t> frame = m_listBox->Chosen();
    // Nothing may be chosen, and a chosen frame may lie past the end: frame 500 in a movie of 400
    // frames moves nothing.
    if (m_session.IsOpen() && frame && *frame <= m_session.FrameCount()) m_grid.GoToFrame(*frame);
}

}  // namespace plix
