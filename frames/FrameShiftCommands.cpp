/*
 * Carries out the commands that insert, clone, delete and cut off frames, for whole frames or for
 * the ticked bytes. A handler reads the selected frames, wraps one session call in a lambda and
 * hands it to Run, which makes the change and then moves the selection. The result comes back by a
 * side path: during the call the session notifies MovieChanged, which stores the metrics in m_made
 * for Run to read. The two commands that need a number open a box first and finish in its
 * Confirmed handler, which reads the selection again.
 */
#include "frames/FrameShiftCommands.h"

#include "common/Prompter.h"
#include "common/QtChangeProgress.h"
#include "frames/CloneTimes.h"
#include "frames/InsertCount.h"
#include "frames/ShiftSelection.h"
#include "frames/WindowAction.h"
#include "frames/frmCloneTimes.h"
#include "frames/frmInsertFrames.h"
#include "session/MovieMessages.h"

#include <QAction>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>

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
    AddWindowAction(*this, m_actions, "mnuCloneTimes", QStringLiteral("Clone Frames Number &of Times..."),
                    QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Insert),
                    &FrameShiftCommands::OnCloneTimesClick);
    AddWindowAction(*this, m_actions, "mnuDeleteFrames", QStringLiteral("&Delete Frames"),
                    QKeySequence(Qt::CTRL | Qt::Key_Delete), &FrameShiftCommands::OnDeleteFramesClick);
    // Access keys are unique in the Edit menu: Cut has T.
    AddWindowAction(*this, m_actions, "mnuTruncate", QStringLiteral("Truncate Mo&vie"), QKeySequence(),
                    &FrameShiftCommands::OnTruncateClick);
    // Has to stay directly behind the Truncate call, since back() is the action added last.
    m_truncate = m_actions.back();
    const struct {
        const char* name;
        QString caption;
        QKeySequence key;
        void (FrameShiftCommands::*handler)();
    } forBytes[] = {
        {"mnuInsertFramesForBytes", QStringLiteral("Insert Blank Frames for Tic&ked Bytes"),
         QKeySequence(Qt::ALT | Qt::Key_Insert), &FrameShiftCommands::OnInsertForBytesClick},
        {"mnuCloneFramesForBytes", QStringLiteral("Clone Frames for Ticked &Bytes"), QKeySequence(),
         &FrameShiftCommands::OnCloneForBytesClick},
        {"mnuDeleteFramesForBytes", QStringLiteral("Delete Frames for Ticked B&ytes"),
         QKeySequence(Qt::ALT | Qt::Key_Delete), &FrameShiftCommands::OnDeleteForBytesClick},
    };
    for (const auto& command : forBytes) {
        AddWindowAction(*this, m_actions, command.name, command.caption, command.key, command.handler);
        // The bare caption is kept because UpdateEnabled builds the item's text from it each time;
        // adding to the current text would pile up one list of players after another.
        m_forBytes.emplace_back(m_actions.back(), command.caption);
    }
    m_insertBox = new frmInsertFrames(&window);
    connect(m_insertBox, &frmInsertFrames::Confirmed, this, &FrameShiftCommands::OnInsertCountConfirmed);
    m_cloneTimesBox = new frmCloneTimes(&window);
    connect(m_cloneTimesBox, &frmCloneTimes::Confirmed, this, &FrameShiftCommands::OnCloneTimesConfirmed);
    // Notices lead to UpdateEnabled and, on closing, to both boxes, so the actions, m_truncate,
    // m_forBytes and the boxes are all set before subscribing.
    m_session.Subscribe(*this);
    m_selection.Subscribe(*this);
    UpdateEnabled();
}

FrameShiftCommands::~FrameShiftCommands()
{
    // Both were given this object in the constructor; a subscription left behind would let a later
    // notice reach a destroyed object.
    m_selection.Unsubscribe(*this);
    m_session.Unsubscribe(*this);
}

bool FrameShiftCommands::SomeBytesTicked() const
{
    const ByteSelection& bytes = m_selection.Bytes();
    // Ticks of true, false, false pass both searches; true, true, true fails the second and false,
    // false, false the first.
    return std::find(bytes.begin(), bytes.end(), true) != bytes.end() &&
           std::find(bytes.begin(), bytes.end(), false) != bytes.end();
}

void FrameShiftCommands::UpdateEnabled()
{
    const std::optional<FrameSpan> selected = SelectedFrames(m_session, m_selection);
    for (QAction* action : m_actions) action->setEnabled(selected.has_value());
    // With no frame after the highlight there is nothing to cut off.
    m_truncate->setEnabled(selected && selected->last < m_session.FrameCount());
    const bool forBytes = selected && SomeBytesTicked();
    const QString players =
        forBytes ? QStringLiteral(" (%1)").arg(QString::fromStdString(
                       MovieMessages::TickedPlayersText(m_selection.Bytes(), m_session.Is3Player())))
                 : QString();
    // While these commands are disabled `players` is empty, so the items fall back to their bare
    // captions.
    for (const auto& [action, caption] : m_forBytes) {
        action->setEnabled(forBytes);
        action->setText(caption + players);
    }
}

void FrameShiftCommands::Run(const std::function<MovieSession::Outcome()>& change, bool onTheRange,
                             std::optional<FrameSpan> select)
{
    // Named so that it lasts until Run returns; an unnamed temporary would be gone before the
    // change starts.
    const QtChangeProgress::Over over(m_window);
    // Worked out before the change, which may alter the frame count. With frames 8 to 12 selected
    // in a movie of 10, the part left out is 11 to 12.
    const std::optional<FrameSpan> left =
        onTheRange ? FramesPastTheEnd(m_selection.Frames(), m_session.FrameCount()) : std::nullopt;
    // Cleared so that the metrics of an earlier change cannot pass for this one's.
    m_made.reset();
    // The selection moves once the command is over, so that undo and redo
    // find it there.
    if (change() != MovieSession::Outcome::Done || !m_made) return;
    if (left) emit LeftPastTheEnd(*left);
    // A given `select` wins. Otherwise the metrics decide, together with the frame count as it is
    // after the change.
    if (const std::optional<FrameSpan> next =
            select ? select : SelectionAfterShift(*m_made, m_session.FrameCount()))
        m_selection.Pick(next->first, next->last);
}

void FrameShiftCommands::OnInsertFramesClick()
{
    const std::optional<FrameSpan> frames = SelectedFrames(m_session, m_selection);
    if (!frames) return;
    // Both ends of the span count: frames 4 to 6 give 6 - 4 + 1 = 3 blank frames, inserted at
    // frame 4.
    Run([&] { return m_session.InsertFrames(frames->first, frames->last - frames->first + 1); }, true);
}

void FrameShiftCommands::OnInsertNumberClick()
{
    if (const std::optional<FrameSpan> frames = SelectedFrames(m_session, m_selection))
        m_insertBox->Ask(frames->first, m_session.FrameCount());
}

void FrameShiftCommands::OnInsertCountConfirmed(const QString& text)
{
    const std::optional<std::int32_t> count = CheckInsertCount(text.toStdString());
    // A refused count leaves the box open with its text selected and focused, so that typing
    // replaces it.
    if (!count) {
        m_prompter.ShowMessage(FramesMessages::kInsertFramesTitle, FramesMessages::kInsertCountText);
        m_insertBox->CountField().selectAll();
        m_insertBox->CountField().setFocus(Qt::OtherFocusReason);
        return;
    }
    m_insertBox->accept();
    // Read afresh instead of carried over from OnInsertNumberClick, so the frames go in where the
    // selection stands on confirming.
    const std::optional<FrameSpan> frames = SelectedFrames(m_session, m_selection);
    if (!frames) return;
    // The box gives the count and the selection just the place, hence `false`: a range running
    // past the end has left nothing out.
    Run([&] { return m_session.InsertFrames(frames->first, *count); }, false);
}

void FrameShiftCommands::OnCloneFramesClick()
{
    const std::optional<FrameSpan> frames = SelectedFrames(m_session, m_selection);
    if (!frames) return;
    Run([&] { return m_session.CloneFrames(frames->first, frames->last - frames->first + 1); }, true);
}

void FrameShiftCommands::OnCloneTimesClick()
{
    const std::optional<FrameSpan> frames = SelectedFrames(m_session, m_selection);
    if (!frames) return;
    const std::int32_t count = frames->last - frames->first + 1;
    const std::int32_t most = MostCloneTimes(count, m_session.FrameCount());
    // Without room for one copy the session says why, as it does for Clone.
    if (most < 1) return Run([&] { return m_session.CloneFrames(frames->first, count); }, true);
    m_cloneTimesBox->Ask(*frames, most);
}

void FrameShiftCommands::OnCloneTimesConfirmed(const QString& text)
{
    const std::optional<FrameSpan> frames = SelectedFrames(m_session, m_selection);
    // With no frame selected any more there is nothing to copy, so the box closes without a
    // message.
    if (!frames) return m_cloneTimesBox->reject();
    const std::int32_t count = frames->last - frames->first + 1;
    // Computed again so that the limit fits the current selection and frame count; the check and
    // the refusal text both use this figure.
    const std::int32_t most = MostCloneTimes(count, m_session.FrameCount());
    const std::optional<std::int32_t> times = CheckCloneTimes(text.toStdString(), most);
    if (!times) {
        m_prompter.ShowMessage(FramesMessages::kCloneTimesTitle, CloneTimesRefusedText(most));
        m_cloneTimesBox->TimesField().selectAll();
        m_cloneTimesBox->TimesField().setFocus(Qt::OtherFocusReason);
        return;
    }
    m_cloneTimesBox->accept();
    // One call makes all the copies, which keeps them one undoable step; a call for each copy
    // would leave as many steps to undo.
    Run([&] { return m_session.CloneFrames(frames->first, count, *times); }, true);
}

void FrameShiftCommands::OnDeleteFramesClick()
{
    const std::optional<FrameSpan> frames = SelectedFrames(m_session, m_selection);
    if (!frames) return;
    Run([&] { return m_session.DeleteFrames(frames->first, frames->last - frames->first + 1); }, true);
}

void FrameShiftCommands::OnTruncateClick()
{
    const std::optional<FrameSpan> frames = SelectedFrames(m_session, m_selection);
    if (!frames) return;
    // Takes the last frame to keep, not the first to go: with 4 to 6 selected, frame 6 stays and
    // the cut begins at 7.
    Run([&] { return m_session.Truncate(frames->last); }, true);
}

// As the whole-frame commands select: the places opened, the copies, or the
// frame that now holds what followed the deleted ones.
void FrameShiftCommands::OnInsertForBytesClick()
{
    const std::optional<FrameSpan> frames = SelectedFrames(m_session, m_selection);
    if (!frames || !SomeBytesTicked()) return;
    // A copy, so that the session works on one fixed set of ticks even if the selection changes
    // during the call.
    const ByteSelection bytes = m_selection.Bytes();
    Run(
        [&] {
            return m_session.InsertFramesForBytes(frames->first, frames->last - frames->first + 1, bytes);
        },
        true, frames);
}

void FrameShiftCommands::OnCloneForBytesClick()
{
    const std::optional<FrameSpan> frames = SelectedFrames(m_session, m_selection);
    if (!frames || !SomeBytesTicked()) return;
    const ByteSelection bytes = m_selection.Bytes();
    const std::int32_t count = frames->last - frames->first + 1;
    // Held to frame numbers: copies that would pass the limit are refused before anything is selected.
    const auto frame = [](std::int64_t number) {
        return static_cast<std::int32_t>(std::min<std::int64_t>(number, MovieFile::kMaxFrameCount));
    };
    // The copies follow the originals: frames 4 to 6 have a count of 3, so 7 to 9 are selected
    // afterwards. The sums are made in 64 bits because last + count could overflow 32 bits before
    // `frame` caps it.
    Run([&] { return m_session.CloneFramesForBytes(frames->first, count, bytes); }, true,
        FrameSpan{frame(std::int64_t{frames->last} + 1), frame(std::int64_t{frames->last} + count)});
}

void FrameShiftCommands::OnDeleteForBytesClick()
{
    const std::optional<FrameSpan> frames = SelectedFrames(m_session, m_selection);
    if (!frames || !SomeBytesTicked()) return;
    const ByteSelection bytes = m_selection.Bytes();
    // Deleting for frames 4 to 6 leaves frame 4 alone selected, whatever the length of the span.
    Run(
        [&] {
            return m_session.DeleteFramesForBytes(frames->first, frames->last - frames->first + 1, bytes);
        },
        true, FrameSpan{frames->first, frames->first});
}

void FrameShiftCommands::MovieOpened()
{
    UpdateEnabled();
}

void FrameShiftCommands::MovieClosed()
{
    // The boxes ask about frames of the movie that has just closed, so they are dismissed
    // unanswered.
    m_insertBox->reject();
    m_cloneTimesBox->reject();
    UpdateEnabled();
}

void FrameShiftCommands::MovieChanged(const ChangeNotice& notice)
{
    // Undo and redo must not feed Run, and a change that stopped leaves m_made empty, so that Run
    // returns without moving the selection.
    if (notice.cause == ChangeCause::Made && notice.finished) m_made = notice.metrics;
    UpdateEnabled();
}

void FrameShiftCommands::SelectionChanged()
{
    // The selection decides which commands are enabled and which players the captions name, so
    // both are redone.
    UpdateEnabled();
}

}  // namespace plix
