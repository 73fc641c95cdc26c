#include "movie/MovieSession.h"

#include "common/ChangeProgress.h"
#include "common/Prompter.h"
#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "history/PayloadFile.h"
#include "movie/ClipPlacement.h"
#include "movie/DeleteMarkedFrames.h"
#include "movie/FlagChange.h"
#include "movie/FormatSwitch.h"
#include "movie/FrameShifts.h"
#include "movie/HeldClip.h"
#include "movie/MarkerChange.h"
#include "movie/MarkerMessages.h"
#include "movie/MarkersFile.h"
#include "movie/MaskedWrite.h"
#include "movie/MovieMessages.h"
#include "movie/MovieObserver.h"
#include "movie/RecordEdits.h"
#include "movie/StepMeter.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace plix {
namespace {

// A change never takes a movie past the frame limit; a file too short for a
// whole header counts below zero, as it did when opened.
std::int32_t FrameCountOfLength(std::uint64_t length)
{
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(MovieFile::FrameCountOfLength(length), MovieFile::kMaxFrameCount));
}

std::uint64_t OffsetOf(std::int64_t frame)
{
    return static_cast<std::uint64_t>(MovieFile::FrameOffset(frame));
}

// What an undo or redo of `step` reads to check the movie, then writes.
std::uint64_t ReplayBytes(const HistoryStep& step, bool undo)
{
    const ChangeRegion region = step.Region();
    return std::max(region.beforeSize, region.afterSize) + (undo ? region.beforeSize : region.afterSize);
}

// The question about a step cut short; a refusal shows it as its reason.
std::string UnfinishedQuestion(const HistoryStep& step, bool undoing)
{
    return MovieMessages::UnfinishedText(step.description, undoing, !step.change->Metrics().flagChanged);
}

}  // namespace

MovieSession::MovieSession(FileChannels& channels, Prompter& prompter, std::string historyFolder,
                           std::uint64_t historyLimit)
    : m_channels(channels),
      m_prompter(prompter),
      m_movie(channels),
      m_history(channels, std::move(historyFolder), historyLimit),
      m_identity(channels),
      m_writer(channels, m_movie, m_history, m_identity),
      m_markers(channels, prompter),
      m_clock([] {
          return std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
              .count();
      })
{
}

MovieSession::~MovieSession()
{
    // Left open by a program that quits: the history still learns the
    // identity it may lack. Observers may be gone, so this is no Close.
    if (m_identity.Unknown()) TakeOnTrust(m_channels.Identity(MovieFile::kChannel));
}

void MovieSession::Subscribe(MovieObserver& observer)
{
    m_observers.push_back(&observer);
}

void MovieSession::Unsubscribe(MovieObserver& observer)
{
    std::erase(m_observers, &observer);
}

void MovieSession::Refuse(const std::string& title, const std::string& text)
{
    m_prompter.ShowMessage(title, text);
    m_history.Detach();
    (void)m_movie.Close();
}

bool MovieSession::CheckMovie(const std::string& path)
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

MovieSession::OpenStep MovieSession::CheckAcquired(const std::string& path)
{
    if (!CheckMovie(path)) return OpenStep::Refused;
    // Without a history the movie still opens; each change then asks first.
    const Result<HistoryStore::AttachReport> attached = m_history.Attach(m_identity.Value());
    if (!attached)
        m_historyFailure = attached.Error();
    else if (attached.Value().setAside)
        m_prompter.ShowMessage(MovieMessages::kHistoryTitle, MovieMessages::kHistorySetAsideText);
    const Recovery recovery = RecoverUnfinished();
    if (recovery.refused) return OpenStep::Refused;
    if (!recovery.settled) {
        // Open while its history still calls the change unfinished, the movie
        // could be changed, and the next open put frames back over that.
        Refuse(MessageTitles::kFileIoError, MovieMessages::WriteFailureText(recovery.settled.Error()));
        return OpenStep::Refused;
    }
    if (DropHistoryOfAnotherFile() && recovery.keptAsLeft)
        m_prompter.ShowMessage(MovieMessages::kHistoryTitle, MovieMessages::kEarlierStepsForgottenText);
    m_markers.Open(m_path);
    // The count takes effect once the format is read.
    return OpenStep::Ready;
}

MovieSession::OpenStep MovieSession::CheckLookedAt(const std::string& path, MarkersLooked markers)
{
    if (!CheckMovie(path)) return OpenStep::Refused;
    // Unreadable, the history is only not shown.
    const Result<HistoryStore::AttachReport> looked = m_history.Look(m_identity.Value());
    if (!looked) m_historyFailure = looked.Error();
    if (markers == MarkersLooked::Read) m_markers.Open(path);
    return OpenStep::Ready;
}

std::optional<std::size_t> MovieSession::UnfinishedStep() const
{
    if (HistorySteps().empty() || m_history.Pending() == Unfinished::None) return std::nullopt;
    return m_history.Pending() == Unfinished::Reverting ? m_history.Applied() - 1 : m_history.Applied();
}

bool MovieSession::LooksFinished()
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

bool MovieSession::UnchangedSinceLooked()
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

MovieSession::Recovery MovieSession::RecoverUnfinished()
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
        restored = undoing;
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
            m_checkedFrameCount = FrameCountOfLength(undoing ? step.LengthAfter() : step.lengthBefore);
        }
        // Kept as the change left it, a movie whole on the far side has it made.
        if (restored)
            side = from;
        else if (sides.Value().On(to))
            side = to;
        recovery.keptAsLeft = !restored && !side;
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

bool MovieSession::DropHistoryOfAnotherFile()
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

void MovieSession::ReloadHistory()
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

bool MovieSession::EnterOpen()
{
    const Result<std::uint8_t> flag = m_movie.ReadFormatByte();
    if (!flag) {
        Refuse(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(flag.Error()));
        return false;
    }
    m_threePlayer = (flag.Value() & MovieFile::ThreePlayerBit) != 0;
    m_frameCount = m_checkedFrameCount;
    m_open = true;
    for (MovieObserver* observer : m_observers) observer->MovieOpened();
    NotifyHistory();
    return true;
}

void MovieSession::Close()
{
    // Every change was synced when it was made, and the channel is released
    // even when closing fails, so there is nothing left to report.
    if (m_identity.Unknown()) TakeOnTrust(m_channels.Identity(MovieFile::kChannel));
    m_history.Detach();
    (void)m_movie.Close();
    m_markers.Close();
    const bool wasOpen = std::exchange(m_open, false);
    if (!wasOpen) return;
    for (MovieObserver* observer : m_observers) observer->MovieClosed();
    NotifyHistory();
}

void MovieSession::TakeOnTrust(const Result<FileIdentity>& held)
{
    if (!m_identity.TakeOnTrust(held)) return;
    // The history still names the file as it was before that write: left
    // so, the next Open would take it for another file's and drop it.
    if (m_historyFailure == 0 && m_history.Attached() && m_history.Pending() == Unfinished::None)
        (void)m_history.Finish(m_identity.Value());
}

Result<bool> MovieSession::CompareIdentity()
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

bool MovieSession::StillTheSameFile()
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

bool MovieSession::ChangedElsewhere()
{
    if (!m_open) return false;
    const Result<bool> same = CompareIdentity();
    return same && !same.Value();
}

bool MovieSession::FramesInMovie(std::int64_t first, std::int64_t last)
{
    if (first >= 1 && first <= last && last <= m_frameCount) return true;
    m_prompter.ShowMessage(MovieMessages::kInvalidFrameRangeTitle,
                           MovieMessages::NotInMovieText(first, last, m_frameCount));
    return false;
}

bool MovieSession::RoomFor(std::int64_t frames)
{
    if (frames >= 1 && m_frameCount + frames <= MovieFile::kMaxFrameCount) return true;
    m_prompter.ShowMessage(MovieMessages::kInvalidFrameRangeTitle, MovieMessages::kFrameLimitText);
    return false;
}

MovieSession::Outcome MovieSession::Overwrite(std::int32_t first, std::int32_t last, const FrameBytes& bytes,
                                              const ByteSelection& selection)
{
    // The main window's own Insert keeps the words it always had for a failed write.
    if (!StillTheSameFile()) return Outcome::Refused;
    return MakeChange(StepOf(MaskedWrite::Make(OverwriteEdit(first, last, bytes, selection)),
                             MovieMessages::OverwriteDescription(first, last)),
                      Words::AsInsert);
}

MovieSession::Outcome MovieSession::Edit(const RecordEdit& edit, const std::string& description)
{
    return Apply(MaskedWrite::Make(edit), description);
}

MovieSession::Outcome MovieSession::InsertFrames(std::int32_t at, std::int32_t count)
{
    if (at != std::int64_t{m_frameCount} + 1 && !FramesInMovie(at, at)) return Outcome::Refused;
    if (!RoomFor(count)) return Outcome::Refused;
    // Appended frames go before a short last record, which stays last.
    const std::int32_t frame =
        OffsetOf(at) > m_identity.Value().size && m_identity.Value().size >= OffsetOf(1) ? at - 1 : at;
    return Apply(MovieChange(std::make_shared<plix::InsertFrames>(frame, count)),
                 MovieMessages::InsertFramesDescription(frame, count));
}

MovieSession::Outcome MovieSession::CloneFrames(std::int32_t first, std::int32_t count, std::int32_t times)
{
    if (!FramesInMovie(first, std::int64_t{first} + count - 1)) return Outcome::Refused;
    if (times < 1 || !RoomFor(std::int64_t{count} * times)) return Outcome::Refused;
    const std::int32_t after = first + count;
    const std::int32_t into = OffsetOf(after) > m_identity.Value().size ? after - 1 : after;
    return Apply(MovieChange(std::make_shared<plix::CloneFrames>(first, count, times, into)),
                 MovieMessages::CloneFramesDescription(first, count, times));
}

MovieSession::Outcome MovieSession::DeleteFrames(std::int32_t first, std::int32_t count)
{
    if (!FramesInMovie(first, std::int64_t{first} + count - 1)) return Outcome::Refused;
    // The deletion keeps the markers on its frames, so they must be read now:
    // a reading that failed would leave it none, even when Apply's reads again.
    FollowMarkersFile();
    if (!MarkersReadable()) return Outcome::Refused;
    return Apply(DeletionOf(first, count), MovieMessages::DeleteFramesDescription(first, count));
}

MovieSession::Outcome MovieSession::Truncate(std::int32_t frames)
{
    if (frames < 0) {
        m_prompter.ShowMessage(MovieMessages::kInvalidFrameRangeTitle,
                               MovieMessages::NotInMovieText(frames, frames, m_frameCount));
        return Outcome::Refused;
    }
    // Truncating to the length or beyond removes nothing, but is still the
    // step asked for: it starts after the last frame, a frame number the
    // history can keep (frames + 1 would pass the frame limit).
    const auto removed =
        static_cast<std::int32_t>(std::max<std::int64_t>(0, std::int64_t{m_frameCount} - frames));
    const auto afterLast =
        std::clamp<std::int64_t>(std::int64_t{m_frameCount} + 1, 1, MovieFile::kMaxFrameCount);
    const auto first = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{frames} + 1, afterLast));
    FollowMarkersFile();
    if (!MarkersReadable()) return Outcome::Refused;
    return Apply(DeletionOf(first, removed), MovieMessages::TruncateDescription(frames));
}

MovieSession::Outcome MovieSession::Paste(std::int32_t first, std::int32_t duration, PasteMode mode,
                                          const ClipShape& shape, std::vector<ClipFrame> frames,
                                          const ByteSelection& selection)
{
    return Paste(first, duration, mode, std::make_shared<const HeldClip>(shape, std::move(frames)),
                 selection);
}

MovieSession::Outcome MovieSession::Paste(std::int32_t first, std::int32_t duration, PasteMode mode,
                                          std::shared_ptr<const ClipSource> clip,
                                          const ByteSelection& selection)
{
    if (clip->Frames() == 0) {
        m_prompter.ShowMessage(MovieMessages::kPasteTitle, MovieMessages::kEmptyClipText);
        return Outcome::Refused;
    }
    const std::int64_t count = duration > 0 ? duration : clip->Frames();
    std::int32_t at = first;
    if (mode == PasteMode::Insert) {
        if (first != std::int64_t{m_frameCount} + 1 && !FramesInMovie(first, first)) return Outcome::Refused;
        if (!RoomFor(count)) return Outcome::Refused;
        // Appended frames go before a short last record, which stays last.
        if (OffsetOf(first) > m_identity.Value().size && m_identity.Value().size >= OffsetOf(1))
            at = first - 1;
    } else if (!FramesInMovie(first, first + count - 1)) {
        return Outcome::Refused;
    }
    const ClipPlacement placement(clip->Shape(), m_threePlayer, selection);
    const int fields = clip->Shape().fields;
    const auto frameCount = static_cast<std::int32_t>(count);
    const Result<MovieChange> change = PasteFrames::Make(at, frameCount, mode, std::move(clip), placement);
    if (!change) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(change.Error()));
        return Outcome::Failed;
    }
    const Outcome outcome = Apply(change.Value(), MovieMessages::PasteDescription(mode, at, frameCount));
    if (outcome != Outcome::Done) return outcome;
    for (const std::string& text :
         MovieMessages::PasteLeftOutTexts(fields, placement.FieldsPlaced(), placement.PlayersInFormat(),
                                          placement.PlayersTicked(), placement.ExtraButtonsLeftOut()))
        m_prompter.ShowMessage(MovieMessages::kPasteTitle, text);
    return outcome;
}

MovieSession::Outcome MovieSession::Apply(const MovieChange& change, const std::string& description)
{
    if (!StillTheSameFile()) return Outcome::Refused;
    FollowMarkersFile();
    if (change->MayChangeMarkers() && !MarkersReadable()) return Outcome::Refused;
    return MakeChange(StepOf(change, description));
}

bool MovieSession::MarkersReadable()
{
    if (m_markers.ReadFailure() == 0) return true;
    m_prompter.ShowMessage(MessageTitles::kFileIoError,
                           MarkerMessages::NotReadText(m_markers.Name(), m_markers.ReadFailure()));
    return false;
}

HistoryStep MovieSession::StepOf(const MovieChange& change, const std::string& description) const
{
    HistoryStep step{description, change, m_identity.Value().size};
    const ChangeRegion region = step.Region();
    step.oldOffset = region.offset;
    step.oldSize = region.beforeSize;
    step.madeMs = m_clock();
    return step;
}

MovieSession::FormatOutcome MovieSession::SwitchFormat(bool to3Player)
{
    if (!StillTheSameFile()) return FormatOutcome::Declined;
    if (!m_prompter.AskYesNo(MovieMessages::kWarningTitle, FormatWarningText(to3Player),
                             Prompter::Default::Yes))
        return FormatOutcome::Declined;

    const Result<std::uint8_t> flag = m_movie.ReadFormatByte();
    if (!flag) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(flag.Error()));
        Close();
        return FormatOutcome::Failed;
    }
    const std::optional<std::uint8_t> changed = SwitchedFlag(flag.Value(), to3Player);
    if (!changed) return FormatOutcome::AlreadyInFormat;
    if (MakeChange(StepOf(FlagChange::Make(flag.Value(), *changed),
                          MovieMessages::FormatDescription(to3Player))) != Outcome::Done)
        return m_open ? FormatOutcome::Declined : FormatOutcome::Failed;
    return FormatOutcome::Switched;
}

bool MovieSession::GoOnWithoutUndo(const HistoryStep& step, int code)
{
    std::string question = MovieMessages::CannotKeepForUndoText(code);
    // What old bytes take in the history is known only once they are packed.
    if (code == FileErrorCodes::FileTooLarge)
        question = step.change->Metrics().Shifts() ? MovieMessages::kTooLargeShiftText
                                                   : MovieMessages::kTooLargeForUndoText;
    return m_prompter.AskYesNo(MovieMessages::kWarningTitle, question, Prompter::Default::No);
}

MovieSession::Outcome MovieSession::MakeChange(const HistoryStep& step, Words words)
{
    // The old bytes are durable before the first byte of the movie changes;
    // when they cannot be, the user decides whether to go on without undo,
    // and Enter pressed in passing leaves the movie alone. The question never
    // comes while a progress shows; the movie's writes then show one of
    // their own, with no Cancel, since nothing could put them back.
    const std::uint64_t afterBytes = step.Region().afterSize;
    // A new change holds its own added bytes, so its markers are known before the history has it.
    const Result<std::optional<MarkerSides>> markers = MarkersOf(step, std::nullopt, StepSide::After);
    if (!markers) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(markers.Error()));
        return Outcome::Refused;
    }
    const MarkerSides* sides = markers.Value() ? &*markers.Value() : nullptr;
    StepMeter meter(m_progress);
    bool kept = false;
    if (m_historyFailure != 0) {
        if (!GoOnWithoutUndo(step, m_historyFailure)) return Outcome::Refused;
    } else {
        meter.Begin(step.description, step.KeptSize() + afterBytes, true);
        const Status saved = m_writer.Keep(step, sides, meter);
        if (!saved && saved.Error() == kCancelled) return Report(saved, step, ChangeCause::Made);
        kept = saved.Ok();
        if (!kept) {
            meter.End();
            if (!GoOnWithoutUndo(step, saved.Error())) return Outcome::Refused;
        }
    }
    if (kept)
        return Settle(step, ChangeCause::Made,
                      m_writer.Go(m_history.Applied(), ChangeCause::Made, sides, m_markers.Path(), meter),
                      sides, words);

    meter.Begin(step.description, afterBytes, false);
    const Status written = m_writer.MakeUnkept(step, meter);
    // Steps before a change the history does not hold could no longer be
    // taken back in order.
    (void)m_history.Clear(m_identity.Value());
    if (sides) {
        m_markers.Replace(sides->after);
        NotifyMarkers();
    }
    FollowFile(step, StepSide::After, written.Ok());
    NotifyChanged(step, ChangeCause::Made, true);
    NotifyHistory();
    return Report(written, step, ChangeCause::Made);
}

MovieSession::Outcome MovieSession::Settle(const HistoryStep& step, ChangeCause cause,
                                           const StepWriter::Outcome& outcome, const MarkerSides* markers,
                                           Words words)
{
    if (outcome.finishFailed) ReloadHistory();
    if (outcome.historyFailure != 0) m_historyFailure = outcome.historyFailure;
    if (markers) TakeMarkers(markers->On(outcome.side));
    FollowFile(step, outcome.side, outcome.written.Ok());
    NotifyChanged(step, cause, outcome.reached);
    NotifyHistory();
    return Report(outcome.written, step, cause, outcome.syncFailed && words == Words::SayWhatWasMade,
                  outcome.markersFailed);
}

void MovieSession::FollowFile(const HistoryStep& step, StepSide side, bool whole)
{
    m_frameCount = FrameCountOfLength(m_identity.Unknown()
                                          ? (side == StepSide::After ? step.LengthAfter() : step.lengthBefore)
                                          : m_identity.Value().size);
    const std::optional<std::uint8_t> flag = step.change->FlagOn(side == StepSide::After);
    if (whole && flag) m_threePlayer = (*flag & MovieFile::ThreePlayerBit) != 0;
}

MovieSession::Outcome MovieSession::Report(const Status& written, const HistoryStep& step, ChangeCause cause,
                                           bool syncFailed, bool markersFailed)
{
    if (written) return Outcome::Done;
    if (written.Error() == kCancelled) {
        const char* doing = cause == ChangeCause::Made     ? "The change"
                            : cause == ChangeCause::Undone ? "The undo of"
                                                           : "The redo of";
        m_prompter.ShowMessage(MovieMessages::kCancelledTitle,
                               MovieMessages::CancelledText(step.description, doing));
        return Outcome::Cancelled;
    }
    if (markersFailed) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError,
                               MarkerMessages::NotWrittenText(m_markers.Name(), written.Error()));
        return Outcome::Failed;
    }
    if (cause == ChangeCause::Made && step.change->Metrics().flagChanged) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(written.Error()));
        // The movie stays unusable until reopened.
        Close();
        return Outcome::Failed;
    }
    // Made all the same: said so, so that nobody makes it twice.
    const std::string text = syncFailed ? MovieMessages::NotSyncedText(cause, written.Error())
                                        : MovieMessages::WriteFailureText(written.Error());
    m_prompter.ShowMessage(MessageTitles::kFileIoError, text);
    return Outcome::Failed;
}

const HistoryStep* MovieSession::UndoStep() const
{
    if (!m_open || m_historyFailure != 0 || m_history.Applied() == 0) return nullptr;
    return &m_history.Steps()[m_history.Applied() - 1];
}

const HistoryStep* MovieSession::RedoStep() const
{
    if (!m_open || m_historyFailure != 0 || m_history.Applied() >= m_history.Steps().size()) return nullptr;
    return &m_history.Steps()[m_history.Applied()];
}

const std::vector<HistoryStep>& MovieSession::HistorySteps() const
{
    static const std::vector<HistoryStep> kNone;
    if (!m_open || m_historyFailure != 0) return kNone;
    return m_history.Steps();
}

std::size_t MovieSession::AppliedSteps() const
{
    return HistorySteps().empty() ? 0 : m_history.Applied();
}

MovieSession::Outcome MovieSession::Undo()
{
    if (!UndoStep() || !StillTheSameFile()) return Outcome::Refused;
    return Replay(m_history.Applied() - 1, true);
}

MovieSession::Outcome MovieSession::Redo()
{
    if (!RedoStep() || !StillTheSameFile()) return Outcome::Refused;
    return Replay(m_history.Applied(), false);
}

std::uint64_t MovieSession::ReplayFrames(std::size_t index, bool undo) const
{
    const std::vector<HistoryStep>& steps = HistorySteps();
    return index < steps.size() ? ReplayBytes(steps[index], undo) / MovieFile::FrameRecordSize : 0;
}

MovieSession::Outcome MovieSession::Replay(std::size_t index, bool undo)
{
    const HistoryStep step = m_history.Steps()[index];
    const ChangeCause cause = undo ? ChangeCause::Undone : ChangeCause::Redone;
    StepMeter meter(m_progress, step.description, ReplayBytes(step, undo), true);
    // The movie must be exactly as the step left it (or found it): another
    // program may have changed a byte without changing size or time.
    const Result<StepWriter::Sides> sides = m_writer.Compare(step, index, &meter);
    if (!sides) {
        if (sides.Error() == kCancelled) return Report(FileError{kCancelled}, step, cause);
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(sides.Error()));
        return Outcome::Refused;
    }
    if (!(undo ? sides.Value().allAfter : sides.Value().allBefore)) {
        m_prompter.ShowMessage(MovieMessages::StepTitle(undo),
                               MovieMessages::NotAsLeftText(step.description, undo));
        return Outcome::Refused;
    }
    FollowMarkersFile();
    if (step.change->MayChangeMarkers() && !MarkersReadable()) return Outcome::Refused;
    const Result<std::optional<MarkerSides>> markers =
        MarkersOf(step, index, undo ? StepSide::Before : StepSide::After);
    if (!markers) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(markers.Error()));
        return Outcome::Refused;
    }
    const MarkerSides* marked = markers.Value() ? &*markers.Value() : nullptr;
    if (Status started = m_writer.StartReplay(undo, marked); !started) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::WriteFailureText(started.Error()));
        return Outcome::Refused;
    }
    return Settle(step, cause, m_writer.Go(index, cause, marked, m_markers.Path(), meter), marked);
}

Result<std::size_t> MovieSession::ReadRecords(std::int32_t first, std::span<std::uint8_t> into)
{
    return m_movie.Read(static_cast<std::uint64_t>(MovieFile::FrameOffset(first)), into);
}

void MovieSession::FollowMarkersFile()
{
    if (m_open && m_markers.FollowFile()) NotifyMarkers();
}

MovieSession::Outcome MovieSession::SetMarker(std::int32_t frame, const std::string& note)
{
    FollowMarkersFile();
    if (!FramesInMovie(frame, frame) || !MarkersReadable() || !m_markers.MayChange()) return Outcome::Refused;
    const std::string* before = Markers().Find(frame);
    std::string after = MarkerSet::OneLine(note);
    if (before && *before == after) return Outcome::Done;
    const std::string description =
        before ? MarkerMessages::EditNoteDescription(frame) : MarkerMessages::SetMarkerDescription(frame);
    return Apply(MarkerChange::Make(frame, before ? std::optional(*before) : std::nullopt, std::move(after)),
                 description);
}

MovieSession::Outcome MovieSession::RemoveMarker(std::int32_t frame)
{
    FollowMarkersFile();
    if (!MarkersReadable() || !m_markers.MayChange()) return Outcome::Refused;
    const std::string* before = Markers().Find(frame);
    if (!before) {
        m_prompter.ShowMessage(MarkerMessages::kMarkersTitle, MarkerMessages::NoMarkerText(frame));
        return Outcome::Refused;
    }
    return Apply(MarkerChange::Make(frame, *before, std::nullopt),
                 MarkerMessages::RemoveMarkerDescription(frame));
}

MovieChange MovieSession::DeletionOf(std::int32_t first, std::int32_t count) const
{
    MarkerSet removed = Markers();
    ChangeMetrics metrics;
    metrics.firstFrame = first;
    metrics.framesRemoved = count;
    removed = removed.Shift(metrics);
    if (removed.Empty()) return MovieChange(std::make_shared<plix::DeleteFrames>(first, count));
    return MovieChange(std::make_shared<DeleteMarkedFrames>(first, count, removed));
}

Result<std::optional<MarkerSides>> MovieSession::MarkersOf(const HistoryStep& step,
                                                           std::optional<std::size_t> index, StepSide to)
{
    using None = std::optional<MarkerSides>;
    const ChangeKind& kind = step.change.Kind();
    // A markers file that could not be read is left as it is: nothing moves.
    if (!m_markers.Writable() || !kind.MayChangeMarkers()) return None{};
    const MarkerSet& from = Markers();
    const ChangeMetrics metrics = to == StepSide::After ? kind.Metrics() : kind.Metrics().Reversed();
    if (!kind.MarkersNeedAdded() && !from.ShiftTouches(metrics)) return None{};
    std::vector<std::uint8_t> added;
    if (kind.MarkersNeedAdded()) {
        added.resize(static_cast<std::size_t>(kind.AddedSize()));
        if (index) {
            const Result<std::size_t> read = m_history.ReadAdded(*index, 0, added);
            if (!read) return FileError{read.Error()};
            if (read.Value() != added.size()) return FileError{PayloadFile::DamagedCode()};
        } else if (Status read = kind.ReadAdded(0, added); !read) {
            return FileError{read.Error()};
        }
    }
    MarkerSet other =
        to == StepSide::After ? kind.MarkersAfter(added, from) : kind.MarkersBefore(added, from);
    if (other == from) return None{};
    if (to == StepSide::After) return None{MarkerSides{from, std::move(other)}};
    return None{MarkerSides{std::move(other), from}};
}

void MovieSession::TakeMarkers(MarkerSet markers)
{
    const bool changed = markers != Markers();
    m_markers.Took(std::move(markers));
    if (changed) NotifyMarkers();
}

void MovieSession::NotifyMarkers()
{
    for (MovieObserver* observer : m_observers) observer->MarkersChanged();
}

void MovieSession::NotifyChanged(const HistoryStep& step, ChangeCause cause, bool finished)
{
    const ChangeMetrics metrics = step.change->Metrics();
    const ChangeNotice notice{cause, cause == ChangeCause::Undone ? metrics.Reversed() : metrics, step,
                              finished};
    for (MovieObserver* observer : m_observers) observer->MovieChanged(notice);
}

void MovieSession::NotifyHistory()
{
    for (MovieObserver* observer : m_observers) observer->HistoryChanged();
}

}  // namespace plix
