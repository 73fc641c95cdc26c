#include "session/MovieOpening.h"

#include "common/MessageTitles.h"
#include "common/Prompter.h"
#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "historystore/HistoryStore.h"
#include "markers/MarkerMessages.h"
#include "markers/MarkersFile.h"
#include "record/MovieFile.h"
#include "session/MovieIdentity.h"
#include "session/MovieMessages.h"
#include "session/StepWriter.h"

namespace plix {
namespace {

// The question about a step cut short; a refusal shows it as its reason.
std::string UnfinishedQuestion(const HistoryStep& step, bool undoing)
{
    return MovieMessages::UnfinishedText(step.description, undoing, !step.change->Metrics().flagChanged);
}

}  // namespace

MovieOpening::MovieOpening(FileChannels& channels, Prompter& prompter, MovieFile& movie,
                           HistoryStore& history, MovieIdentity& identity, StepWriter& writer)
    : m_channels(channels),
      m_prompter(prompter),
      m_movie(movie),
      m_history(history),
      m_identity(identity),
      m_writer(writer)
{
}

void MovieOpening::Refuse(const std::string& title, const std::string& text)
{
    m_prompter.ShowMessage(title, text);
    m_history.Detach();
    (void)m_movie.Close();
}

bool MovieOpening::CheckMovie(const std::string& path)
{
    const Result<bool> signature = m_movie.HasMovieSignature();
    if (!signature) {
        Refuse(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(signature.Error()));
        return false;
    }
    // Frame numbers are signed 32-bit: a longer movie would wrap its count.
    const Result<std::int64_t> frames = m_movie.FrameCount();
    if (!frames) {
        Refuse(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(frames.Error()));
        return false;
    }
    if (!signature.Value() || frames.Value() > MovieFile::kMaxFrameCount) {
        Refuse(MessageTitles::kInvalidFile, MovieMessages::kInvalidFileText);
        return false;
    }

    m_path = path;
    m_checkedFrameCount = static_cast<std::int32_t>(frames.Value());
    m_identity.Remember();
    m_historyFailure = 0;
    return true;
}

std::optional<std::size_t> MovieOpening::UnfinishedStep() const
{
    if (m_historyFailure != 0 || m_history.Steps().empty() || m_history.Pending() == Unfinished::None)
        return std::nullopt;
    return m_history.Pending() == Unfinished::Reverting ? m_history.Applied() - 1 : m_history.Applied();
}

bool MovieOpening::LooksFinished()
{
    const std::optional<std::size_t> index = UnfinishedStep();
    if (!index) return true;
    const Result<bool> held = m_channels.HeldElsewhere(MovieFile::kChannel);
    if (!held) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(held.Error()));
        return false;
    }
    // Its frames are changing as they are read.
    if (held.Value()) {
        m_prompter.ShowMessage(MovieMessages::kMovieChangedTitle, MovieMessages::kChangeUnderWayText);
        return false;
    }
    // Cut short, and no one settles it while no one holds the movie.
    const HistoryStep& step = m_history.Steps()[*index];
    const Result<StepWriter::Sides> sides = m_writer.Compare(step, *index);
    if (!sides) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(sides.Error()));
        return false;
    }
    if (sides.Value().allBefore || sides.Value().allAfter) return true;
    m_prompter.ShowMessage(MovieMessages::kUnfinishedTitle,
                           UnfinishedQuestion(step, m_history.Pending() == Unfinished::Reverting));
    return false;
}

bool MovieOpening::UnchangedSinceLooked()
{
    const Result<bool> history = m_history.Attached() ? m_history.UnchangedOnDisk() : Result<bool>(true);
    const Result<FileIdentity> movie = m_channels.Identity(MovieFile::kChannel);
    if (!history || !movie) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError,
                               MovieMessages::ReadFailureText(!history ? history.Error() : movie.Error()));
        return false;
    }
    if (history.Value() && movie.Value() == m_identity.Value()) return true;
    m_prompter.ShowMessage(MovieMessages::kMovieChangedTitle, MovieMessages::kChangeUnderWayText);
    return false;
}

MovieOpening::Recovery MovieOpening::RecoverUnfinished()
{
    Recovery recovery;
    if (m_historyFailure != 0 || m_history.Pending() == Unfinished::None) return recovery;
    const bool undoing = m_history.Pending() == Unfinished::Reverting;
    const std::size_t index = undoing ? m_history.Applied() - 1 : m_history.Applied();
    const HistoryStep step = m_history.Steps()[index];
    const Result<StepWriter::Sides> sides = m_writer.Compare(step, index);
    if (!sides) {
        Refuse(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(sides.Error()));
        recovery.refused = true;
        return recovery;
    }
    const StepSide from = undoing ? StepSide::After : StepSide::Before;
    const StepSide to = undoing ? StepSide::Before : StepSide::After;
    const bool whole = sides.Value().allBefore || sides.Value().allAfter;

    // Where the movie ends up, and whether the step counts as made there.
    std::optional<StepSide> side;
    bool restored = false;
    if (whole && !m_askWhenWhole) {
        // Stopped before its first byte or after its last, the movie is whole
        // on one side: there is nothing to ask, only the markers and the
        // history to bring in line.
        side = sides.Value().On(to) ? to : from;
        // A redo that never began stays to be made again; a new change is forgotten.
        restored = undoing || m_history.Redoing();
    } else {
        const std::string question = UnfinishedQuestion(step, undoing);
        if (!m_askAboutUnfinished) {
            Refuse(MovieMessages::kUnfinishedTitle, question);
            recovery.refused = true;
            return recovery;
        }
        restored = m_prompter.AskYesNo(MovieMessages::kUnfinishedTitle, question, Prompter::Default::Yes);
        if (restored && !sides.Value().On(from)) {
            const Status written = m_writer.WriteSide(step, from, index);
            m_identity.Remember();
            if (!written) {
                Refuse(MessageTitles::kFileIoError, MovieMessages::WriteFailureText(written.Error()));
                recovery.refused = true;
                return recovery;
            }
            // Putting back a change that moved frames changes the count.
            m_checkedFrameCount =
                MovieFile::ChangedFrameCountOfLength(undoing ? step.LengthAfter() : step.lengthBefore);
        }
        // Kept as the change left it, a movie whole on the far side has it
        // made, and one whole on the near side never had it begun.
        if (restored) {
            side = from;
        } else if (sides.Value().On(to)) {
            side = to;
        } else if (sides.Value().On(from)) {
            side = from;
            restored = undoing || m_history.Redoing();
        }
        recovery.keptAsLeft = !side;
    }
    // Kept half made, the markers stay as they were before it.
    if (Status markers = m_writer.SettleMarkers(side.value_or(from), MarkersFile::PathOf(m_path)); !markers) {
        Refuse(MessageTitles::kFileIoError,
               MarkerMessages::NotSettledText(MarkersFile::NameOf(MarkersFile::PathOf(m_path)),
                                              markers.Error()));
        recovery.refused = true;
        return recovery;
    }
    if (side == to)
        recovery.settled = m_history.Finish(m_identity.Value());
    else
        recovery.settled = m_history.Resolve(restored, m_identity.Value());
    if (!recovery.settled) {
        // The history stays unfinished on disk and asks again next time.
        m_history.Detach();
        m_historyFailure = recovery.settled.Error();
    }
    return recovery;
}

bool MovieOpening::DropHistoryOfAnotherFile()
{
    if (m_historyFailure != 0 || m_history.Pending() != Unfinished::None || m_history.Steps().empty())
        return false;
    // Device, inode, size and time can all repeat when a new file takes a
    // deleted one's inode within one clock tick; the bytes of the step next
    // to the movie's state tell.
    const bool undoable = m_history.Applied() > 0;
    const std::size_t index = undoable ? m_history.Applied() - 1 : 0;
    const Result<StepWriter::Sides> sides = m_writer.Compare(m_history.Steps()[index], index);
    const bool fits = sides && (undoable ? sides.Value().allAfter : sides.Value().allBefore);
    Status settled = Succeeded();
    if (!sides)
        settled = FileError{sides.Error()};
    else if (!fits)
        settled = m_history.Clear(m_identity.Value());
    if (!settled) {
        m_history.Detach();
        m_historyFailure = settled.Error();
    }
    return sides && !fits;
}

void MovieOpening::ReloadHistory()
{
    // The step stays unfinished on disk: read it back and settle it as the
    // next Open would, so undo is not lost for the rest of this session.
    m_history.Detach();
    const Result<HistoryStore::AttachReport> attached = m_history.Attach(m_identity.Value());
    if (!attached) {
        m_historyFailure = attached.Error();
        return;
    }
    (void)RecoverUnfinished();
}

void MovieOpening::TakeOnTrust(const Result<FileIdentity>& held)
{
    if (!m_identity.TakeOnTrust(held)) return;
    // The history still names the file as it was before that write: left
    // so, the next Open would take it for another file's and drop it.
    if (m_historyFailure == 0 && m_history.Attached() && m_history.Pending() == Unfinished::None)
        (void)m_history.Finish(m_identity.Value());
}

Result<bool> MovieOpening::CompareIdentity()
{
    const Result<FileIdentity> held = m_channels.Identity(MovieFile::kChannel);
    if (!held) return FileError{held.Error()};
    TakeOnTrust(held);
    // A path that names no file, or another one, no longer leads to ours.
    const Result<FileIdentity> named = m_channels.IdentityOf(m_path);
    const bool gone = !named && (named.Error() == FileErrorCodes::FileNotFound ||
                                 named.Error() == FileErrorCodes::PathNotFound);
    if (!named && !gone) return FileError{named.Error()};
    return !gone && held.Value() == m_identity.Value() && named.Value().SameFile(m_identity.Value());
}

bool MovieOpening::StillTheSameFile()
{
    const Result<bool> same = CompareIdentity();
    if (!same) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(same.Error()));
        return false;
    }
    if (!same.Value())
        m_prompter.ShowMessage(MovieMessages::kMovieChangedTitle, MovieMessages::kMovieChangedText);
    return same.Value();
}

bool MovieOpening::ChangedElsewhere()
{
    const Result<bool> same = CompareIdentity();
    return same && !same.Value();
}

bool MovieOpening::Acquire(const std::string& path)
{
    if (!CheckMovie(path)) return false;
    // Without a history the movie still opens; each change then asks first.
    const Result<HistoryStore::AttachReport> attached = m_history.Attach(m_identity.Value());
    if (!attached)
        m_historyFailure = attached.Error();
    else if (const std::optional<HistoryStore::SetAside> why = attached.Value().setAside)
        m_prompter.ShowMessage(MovieMessages::kHistoryTitle,
                               MovieMessages::HistorySetAsideText(*why, path, m_history.Steps().size()));
    const Recovery recovery = RecoverUnfinished();
    if (recovery.refused) return false;
    if (!recovery.settled) {
        // Open while its history still calls the change unfinished, the movie
        // could be changed, and the next open put frames back over that.
        Refuse(MessageTitles::kFileIoError, MovieMessages::WriteFailureText(recovery.settled.Error()));
        return false;
    }
    if (DropHistoryOfAnotherFile() && recovery.keptAsLeft)
        m_prompter.ShowMessage(MovieMessages::kHistoryTitle, MovieMessages::kEarlierStepsForgottenText);
    return true;
}

bool MovieOpening::Look(const std::string& path)
{
    if (!CheckMovie(path)) return false;
    // Unreadable, the history is only not shown.
    const Result<HistoryStore::AttachReport> looked = m_history.Look(m_identity.Value());
    if (!looked) m_historyFailure = looked.Error();
    return true;
}

}  // namespace plix
