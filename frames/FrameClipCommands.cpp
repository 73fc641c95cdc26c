/*
 * Moves frames between the movie and the system clipboard. Copy reads records through the session
 * into a CopiedFrames and hands it over as ClipboardFrames; Cut is that Copy followed by Clear.
 * The paste commands share Paste, which takes the clip from the clipboard, fits it to the
 * highlight and the movie's length, lets the session write it and then highlights what was
 * written. The selection supplies both the frames and the ticked bytes, and its reports, like the
 * session's, enable or disable all the actions together.
 */
#include "frames/FrameClipCommands.h"

#include "changes/RecordEdits.h"
#include "clip/FrameClip.h"
#include "clip/HeldClip.h"
#include "common/ChangeProgress.h"
#include "common/MessageTitles.h"
#include "common/Prompter.h"
#include "common/QtChangeProgress.h"
#include "frames/ClipFrames.h"
#include "frames/ClipboardFrames.h"
#include "frames/EditWords.h"
#include "frames/LockedBytes.h"
#include "frames/ShiftSelection.h"
#include "frames/WindowAction.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QWidget>
#include <algorithm>
#include <sstream>

namespace plix {

FrameClipCommands::FrameClipCommands(MovieSession& session, Prompter& prompter, FrameSelection& selection,
                                     QLabel& written, QWidget& window)
    : QObject(&window),
      m_session(session),
      m_prompter(prompter),
      m_selection(selection),
      m_written(written),
      m_window(window)
{
    // Each key is given as itself: the standard Cut, Copy, Paste and Delete
    // keys of X11 include Shift+Delete, Ctrl+Insert, Shift+Insert and Ctrl+D.
    AddWindowAction(*this, m_actions, "mnuCut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X),
                    &FrameClipCommands::OnCutClick);
    AddWindowAction(*this, m_actions, "mnuCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C),
                    &FrameClipCommands::OnCopyClick);
    AddWindowAction(*this, m_actions, "mnuPaste", QStringLiteral("&Paste"),
                    QKeySequence(Qt::CTRL | Qt::Key_V), &FrameClipCommands::OnPasteClick);
    AddWindowAction(*this, m_actions, "mnuPasteInsert", QStringLiteral("Paste In&sert"),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), &FrameClipCommands::OnPasteInsertClick);
    AddWindowAction(*this, m_actions, "mnuPasteMerge", QStringLiteral("Paste &Merge"),
                    QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V), &FrameClipCommands::OnPasteMergeClick);
    AddWindowAction(*this, m_actions, "mnuClear", QStringLiteral("Cl&ear"), QKeySequence(Qt::Key_Delete),
                    &FrameClipCommands::OnClearClick);
    m_session.Subscribe(*this);
    m_selection.Subscribe(*this);
    UpdateEnabled();
}

FrameClipCommands::~FrameClipCommands()
{
    // Both report to this object, so it leaves them before its members go.
    m_selection.Unsubscribe(*this);
    m_session.Unsubscribe(*this);
}

void FrameClipCommands::UpdateEnabled()
{
    const ByteSelection& bytes = m_selection.Bytes();
    // Frames alone are not enough: with no byte ticked, a command would have no columns to work
    // on.
    const bool enabled = SelectedFrames(m_session, m_selection).has_value() &&
                         std::any_of(bytes.begin(), bytes.end(), [](bool b) { return b; });
    for (QAction* action : m_actions) action->setEnabled(enabled);
}

void FrameClipCommands::NoteLeftOut(const std::string& text)
{
    // Added to what the line already says, so the edit's own message stays in front of the note.
    m_written.setText(m_written.text() + QString::fromStdString(text));
}

bool FrameClipCommands::Copy(const FrameSpan& frames)
{
    const bool threePlayer = m_session.Is3Player();
    // A long Copy shows as a change does, and Cancel there leaves the
    // clipboard as it was and says no more.
    const QtChangeProgress::Over over(m_window);
    // The session may have no progress to show; the copy then runs without one and cannot be
    // cancelled, since the callback below returns true.
    ChangeProgress* progress = m_session.Progress();
    // Both ends count, so frames 10 to 14 announce 14 - 10 + 1 = 5 steps.
    if (progress)
        progress->Begin(MovieMessages::CopyFramesDescription(frames.first, frames.last),
                        static_cast<std::uint64_t>(std::int64_t{frames.last} - frames.first + 1), true);
    // Take pulls the records in through the first callback and reports how many are done through
    // the last, whose false asks it to stop. Nothing reaches the clipboard until it has returned a
    // whole copy.
    Result<std::shared_ptr<const CopiedFrames>> copied = CopiedFrames::Take(
        [this](std::int32_t first, std::span<std::uint8_t> into) {
            return m_session.ReadRecords(first, into);
        },
        frames.first, frames.last, m_session.FrameCount(), threePlayer,
        CopiedPlayers(m_selection.Bytes(), threePlayer),
        [progress](std::uint64_t done) { return !progress || progress->Advance(done); });
    // Ended before the result is looked at, so the progress is closed on failure and Cancel too,
    // and is down before a message comes up.
    if (progress) progress->End();
    if (!copied) {
        if (copied.Error() != kCancelled)
            m_prompter.ShowMessage(MessageTitles::kFileIoError,
                                   MovieMessages::ReadFailureText(copied.Error()));
        return false;
    }
    // The clipboard takes ownership of the new object, so it is not deleted here and can outlive
    // this window's commands.
    QGuiApplication::clipboard()->setMimeData(new ClipboardFrames(std::move(copied.Value())));
    return true;
}

void FrameClipCommands::Clear(const FrameSpan& frames, const std::string& description)
{
    // Measured before the edit, on the whole highlight: in a movie of 100 frames, a highlight of
    // 95 to 110 leaves 101 to 110 to be told of.
    const std::optional<FrameSpan> left = FramesPastTheEnd(m_selection.Frames(), m_session.FrameCount());
    const QtChangeProgress::Over over(m_window);
    // The edit runs first and the note is added only when it was done. A refused or cancelled edit
    // must not claim that some frames were left out of it.
    if (EditUnlocked(m_session, m_selection,
                     OverwriteEdit(frames.first, frames.last, kNothingHeld, m_selection.Bytes()),
                     description) == MovieSession::Outcome::Done &&
        left)
        NoteLeftOut(PastTheEndText(*left));
}

void FrameClipCommands::OnCutClick()
{
    const std::optional<FrameSpan> frames = SelectedFrames(m_session, m_selection);
    // The frames are cleared only once the clipboard holds them. A failed or cancelled Copy
    // returns false and leaves the movie as it was, so no frame is lost.
    if (frames && Copy(*frames))
        Clear(*frames, MovieMessages::CutFramesDescription(frames->first, frames->last));
}

void FrameClipCommands::OnCopyClick()
{
    if (const std::optional<FrameSpan> frames = SelectedFrames(m_session, m_selection)) (void)Copy(*frames);
}

void FrameClipCommands::OnClearClick()
{
    if (const std::optional<FrameSpan> frames = SelectedFrames(m_session, m_selection))
        Clear(*frames, MovieMessages::ClearFramesDescription(frames->first, frames->last));
}

std::shared_ptr<const ClipSource> FrameClipCommands::ClipOnTheClipboard()
{
    // A Copy of this program is pasted from its records; anything else is read as text.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (std::shared_ptr<const CopiedFrames> copied = ClipboardFrames::CopiedIn(data)) return copied;
    // An empty clipboard may give no data at all; it is then read as empty text, so ReadClip
    // decides what to say of it.
    std::istringstream text(data ? data->text().toStdString() : std::string());
    ClipRead read = ReadClip(text);
    if (!read.clip) {
        m_prompter.ShowMessage(MovieMessages::kPasteTitle, read.error);
        return nullptr;
    }
    // The frames are moved out of the read result, so the clip returned here is their one owner
    // and lives as long as a paste keeps hold of it.
    return std::make_shared<const HeldClip>(read.clip->shape, std::move(read.clip->frames));
}

void FrameClipCommands::Paste(PasteMode mode)
{
    // Checked again here, as the commands are disabled by reports and this must hold on its own:
    // the lines below read the selection's last frame without a test.
    const std::optional<FrameSpan> frames = SelectedFrames(m_session, m_selection);
    if (!frames) return;
    const std::shared_ptr<const ClipSource> clip = ClipOnTheClipboard();
    if (!clip) return;
    // The first frame comes from SelectedFrames, but the last is the highlight's own, which may
    // lie past the end. PasteTargetOf also gets the movie's length, so it can tell how much of the
    // paste falls outside.
    const PasteTarget target = PasteTargetOf({frames->first, m_selection.Frames()->last}, clip->Frames(),
                                             m_session.FrameCount(), mode);
    // The ticked bytes the paste writes, which are also what keeps it off the locked columns.
    const ByteSelection bytes = m_selection.Bytes();
    // Built from the same shape and bytes as the paste, and used afterwards just for the counts of
    // fields and players in the message.
    const ClipPlacement placement(clip->Shape(), m_session.Is3Player(), bytes);
    const QtChangeProgress::Over over(m_window);
    // Anything but Done leaves the highlight and the line under the grid as they are.
    if (m_session.Paste(target.first, target.count, mode, clip, bytes) != MovieSession::Outcome::Done) return;
    // The selection moves once the paste is over, so that undo and redo find it there.
    m_selection.Pick(target.first, target.first + target.count - 1);
    // The counts tell what was really placed. With a target of frame 20 and 5 frames, the
    // highlight now covers 20 to 24, as the last frame is 20 + 5 - 1.
    m_written.setText(QString::fromStdString(
        PastedText(target.count, placement.FieldsPlaced(), placement.PlayersWritten(), target.pastTheEnd)));
}

void FrameClipCommands::OnPasteClick()
{
    Paste(PasteMode::Overwrite);
}

void FrameClipCommands::OnPasteInsertClick()
{
    Paste(PasteMode::Insert);
}

void FrameClipCommands::OnPasteMergeClick()
{
    Paste(PasteMode::Merge);
}

void FrameClipCommands::MovieOpened()
{
    UpdateEnabled();
}

void FrameClipCommands::MovieClosed()
{
    UpdateEnabled();
}

void FrameClipCommands::MovieChanged(const ChangeNotice&)
{
    UpdateEnabled();
}

void FrameClipCommands::SelectionChanged()
{
    UpdateEnabled();
}

}  // namespace plix
