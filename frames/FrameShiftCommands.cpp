#include "frames/FrameShiftCommands.h"

#include "common/Prompter.h"
#include "common/QtChangeProgress.h"
#include "frames/InsertCount.h"
#include "frames/ShiftSelection.h"
#include "frames/WindowAction.h"
#include "frames/frmInsertFrames.h"

#include <QAction>
#include <QLineEdit>
#include <QWidget>

namespace plix {

FrameShiftCommands::FrameShiftCommands(MovieSession& session, Prompter& prompter, FrameSelection& selection,
                                       QWidget& window)
    : QObject(&window), m_session(session), m_prompter(prompter), m_selection(selection), m_window(window)
{
    // Each key is given as itself: on X11 the standard Copy and Paste keys
    // include Ctrl+Insert and Shift+Insert, which Clone must not share.
    AddWindowAction(*this, m_actions, "mnuInsertFrames", QStringLiteral("&Insert Blank Frames"),
                    QKeySequence(Qt::Key_Insert), &FrameShiftCommands::OnInsertFramesClick);
    AddWindowAction(*this, m_actions, "mnuInsertNumber", QStringLiteral("Insert &Number of Frames..."),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert),
                    &FrameShiftCommands::OnInsertNumberClick);
    AddWindowAction(*this, m_actions, "mnuCloneFrames", QStringLiteral("C&lone Frames"),
                    QKeySequence(Qt::CTRL | Qt::Key_Insert), &FrameShiftCommands::OnCloneFramesClick);
    AddWindowAction(*this, m_actions, "mnuDeleteFrames", QStringLiteral("&Delete Frames"),
                    QKeySequence(Qt::CTRL | Qt::Key_Delete), &FrameShiftCommands::OnDeleteFramesClick);
    // Access keys are unique in the Edit menu: Cut has T.
    AddWindowAction(*this, m_actions, "mnuTruncate", QStringLiteral("Truncate Mo&vie"), QKeySequence(),
                    &FrameShiftCommands::OnTruncateClick);
    m_truncate = m_actions.back();
    m_insertBox = new frmInsertFrames(&window);
    connect(m_insertBox, &frmInsertFrames::Confirmed, this, &FrameShiftCommands::OnInsertCountConfirmed);
    m_session.Subscribe(*this);
    m_selection.Subscribe(*this);
    UpdateEnabled();
}

FrameShiftCommands::~FrameShiftCommands()
{
    m_selection.Unsubscribe(*this);
    m_session.Unsubscribe(*this);
}

std::optional<FrameSpan> FrameShiftCommands::Selected() const
{
    if (!m_session.IsOpen()) return std::nullopt;
    return SelectedFrames(m_selection.Frames(), m_session.FrameCount());
}

void FrameShiftCommands::UpdateEnabled()
{
    const std::optional<FrameSpan> selected = Selected();
    for (QAction* action : m_actions) action->setEnabled(selected.has_value());
    // With no frame after the highlight there is nothing to cut off.
    m_truncate->setEnabled(selected && selected->last < m_session.FrameCount());
}

void FrameShiftCommands::Run(const std::function<MovieSession::Outcome()>& change, bool onTheRange)
{
    const QtChangeProgress::Over over(m_window);
    const std::optional<FrameSpan> left =
        onTheRange ? FramesPastTheEnd(m_selection.Frames(), m_session.FrameCount()) : std::nullopt;
    m_made.reset();
    // The selection moves once the command is over, so that undo and redo
    // find it there.
    if (change() != MovieSession::Outcome::Done || !m_made) return;
    if (left) emit LeftPastTheEnd(*left);
    if (const std::optional<FrameSpan> next = SelectionAfterShift(*m_made, m_session.FrameCount()))
        m_selection.Pick(next->first, next->last);
}

void FrameShiftCommands::OnInsertFramesClick()
{
    const std::optional<FrameSpan> frames = Selected();
    if (!frames) return;
    Run([&] { return m_session.InsertFrames(frames->first, frames->last - frames->first + 1); }, true);
}

void FrameShiftCommands::OnInsertNumberClick()
{
    if (const std::optional<FrameSpan> frames = Selected())
        m_insertBox->Ask(frames->first, m_session.FrameCount());
}

void FrameShiftCommands::OnInsertCountConfirmed(const QString& text)
{
    const std::optional<std::int32_t> count = CheckInsertCount(text.toStdString());
    if (!count) {
        m_prompter.ShowMessage(FramesMessages::kInsertFramesTitle, FramesMessages::kInsertCountText);
        m_insertBox->CountField().selectAll();
        m_insertBox->CountField().setFocus(Qt::OtherFocusReason);
        return;
    }
    m_insertBox->accept();
    const std::optional<FrameSpan> frames = Selected();
    if (!frames) return;
    Run([&] { return m_session.InsertFrames(frames->first, *count); }, false);
}

void FrameShiftCommands::OnCloneFramesClick()
{
    const std::optional<FrameSpan> frames = Selected();
    if (!frames) return;
    Run([&] { return m_session.CloneFrames(frames->first, frames->last - frames->first + 1); }, true);
}

void FrameShiftCommands::OnDeleteFramesClick()
{
    const std::optional<FrameSpan> frames = Selected();
    if (!frames) return;
    Run([&] { return m_session.DeleteFrames(frames->first, frames->last - frames->first + 1); }, true);
}

void FrameShiftCommands::OnTruncateClick()
{
    const std::optional<FrameSpan> frames = Selected();
    if (!frames) return;
    Run([&] { return m_session.Truncate(frames->last); }, true);
}

void FrameShiftCommands::MovieOpened()
{
    UpdateEnabled();
}

void FrameShiftCommands::MovieClosed()
{
    m_insertBox->reject();
    UpdateEnabled();
}

void FrameShiftCommands::MovieChanged(const ChangeNotice& notice)
{
    if (notice.cause == ChangeCause::Made && notice.finished) m_made = notice.metrics;
    UpdateEnabled();
}

void FrameShiftCommands::SelectionChanged()
{
    UpdateEnabled();
}

}  // namespace plix
