/*
 * Adds three search actions to the window's menu and runs them against the open movie. What the
 * find box confirms is kept as the target, so the next and previous actions can repeat it from the
 * focused frame without asking again. Every search goes through Search, which looks either through
 * the markers' notes or through the recorded frames. It ends with a focused frame and a line of
 * text, or with a message box.
 */
#include "frames/FrameFindCommands.h"

#include "common/MessageTitles.h"
#include "common/Prompter.h"
#include "common/QtChangeProgress.h"
#include "frames/FindWords.h"
#include "frames/FrameGrid.h"
#include "frames/WindowAction.h"
#include "frames/frmFind.h"
#include "lookup/MarkerFind.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"

#include <QAction>
#include <QLabel>
#include <QWidget>

namespace plix {

FrameFindCommands::FrameFindCommands(MovieSession& session, Prompter& prompter, FrameGrid& grid, QLabel& line,
                                     QWidget& window)
    : QObject(&window), m_session(session), m_prompter(prompter), m_grid(grid), m_line(line), m_window(window)
{
    // Window shortcuts: in the main window Ctrl+F opens this window instead.
    AddWindowAction(*this, m_actions, "mnuFind", QStringLiteral("&Find..."),
                    QKeySequence(Qt::CTRL | Qt::Key_F), &FrameFindCommands::OnFindClick);
    AddWindowAction(*this, m_actions, "mnuFindNext", QStringLiteral("Find &Next"), QKeySequence(Qt::Key_F3),
                    &FrameFindCommands::OnFindNextClick);
    AddWindowAction(*this, m_actions, "mnuFindPrevious", QStringLiteral("Find &Previous"),
                    QKeySequence(Qt::SHIFT | Qt::Key_F3), &FrameFindCommands::OnFindPreviousClick);
    m_box = new frmFind(&window);
    connect(m_box, &frmFind::Confirmed, this, &FrameFindCommands::OnFindConfirmed);
}

void FrameFindCommands::OnFindClick()
{
    if (!m_session.IsOpen()) return;
    m_box->Ask(m_session.Is3Player(), m_target.value_or(FindTarget{FindKind::Pressed, 1, 5}));
}

void FrameFindCommands::OnFindNextClick()
{
    // With no target yet, or one that does not fit this movie's player format, Find Next turns
    // into Find..., which itself does nothing without an open movie.
    if (!m_target || !m_target->FitsFormat(m_session.Is3Player())) return OnFindClick();
    if (m_session.IsOpen()) Search(m_grid.FocusFrame(), FindDirection::Forward);
}

void FrameFindCommands::OnFindPreviousClick()
{
    if (!m_target || !m_target->FitsFormat(m_session.Is3Player())) return OnFindClick();
    if (m_session.IsOpen()) Search(m_grid.FocusFrame(), FindDirection::Backward);
}

void FrameFindCommands::OnFindConfirmed()
{
    // Kept before the check for an open movie, so that Find Next can still use what was asked for
    // if the movie closed while the box was up.
    m_target = m_box->Target();
    if (!m_session.IsOpen()) return;
    // The focused frame itself is the first one looked at.
    Search(m_grid.FocusFrame() - 1, FindDirection::Forward);
}

// Needs m_target to be set, as it is dereferenced without a test; each caller sees to that first.
void FrameFindCommands::Search(std::int32_t from, FindDirection direction)
{
    // Its progress and its messages come up over this window.
    const QtChangeProgress::Over over(m_window);
    FindOutcome found;
    // Notes are looked up in the session's markers, so this branch reads no records and sets no
    // progress. Any other kind of target reads the movie in blocks through the lambda, where a
    // read can fail or be cancelled.
    if (m_target->kind == FindKind::Note) {
        found =
            MarkerFind::Next(m_session.Markers(), m_target->note, m_session.FrameCount(), from, direction);
    } else {
        FrameFind find(*m_target, m_session.Is3Player(), m_session.FrameCount(),
                       [this](std::int32_t first, std::span<std::uint8_t> into) {
                           return m_session.ReadRecords(first, into);
                       });
        find.SetProgress(m_session.Progress());
        found = find.Next(from, direction);
    }
    switch (found.kind) {
        case FindOutcome::Kind::Found:
            m_grid.GoToFrame(found.frame);
            m_line.setText(QString::fromStdString(FramesMessages::FoundText(*m_target, found, direction)));
            break;
        case FindOutcome::Kind::NotFound:
            m_prompter.ShowMessage(FramesMessages::kFindTitle, FramesMessages::NotFoundText(*m_target));
            break;
        case FindOutcome::Kind::Cancelled:
            m_line.setText(QString::fromLatin1(FramesMessages::kFindCancelledText));
            break;
        case FindOutcome::Kind::Failed:
            m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(found.error));
            break;
    }
}

}  // namespace plix
