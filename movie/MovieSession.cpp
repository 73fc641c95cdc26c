#include "movie/MovieSession.h"

#include "common/ChangeProgress.h"
#include "common/Prompter.h"
#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "movie/ClipPlacement.h"
#include "movie/DeleteMarkedFrames.h"
#include "movie/FlagChange.h"
#include "movie/FormatSwitch.h"
#include "movie/FrameShifts.h"
#include "movie/HeldClip.h"
#include "movie/MarkerChange.h"
#include "movie/MarkerMessages.h"
#include "movie/MarkerSteps.h"
#include "movie/MaskedWrite.h"
#include "movie/MovieMessages.h"
#include "movie/MovieObserver.h"
#include "movie/RecordEdits.h"
#include "movie/RegionWriter.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace plix {
namespace {

constexpr std::size_t kChunkBytes = kRegionChunkBytes;

// A step's kept old bytes as the before-side of its region, and its added bytes.
class PayloadSource : public RegionSource {
public:
    PayloadSource(HistoryStore& history, std::size_t index, const HistoryStep& step)
        : m_history(history), m_index(index), m_size(step.oldSize), m_addedSize(step.change->AddedSize())
    {
    }
    Status Read(std::uint64_t at, std::span<std::uint8_t> into) override
    {
        return Kept(&HistoryStore::ReadOld, m_size, at, into);
    }
    Status ReadAdded(std::uint64_t at, std::span<std::uint8_t> into) override
    {
        return Kept(&HistoryStore::ReadAdded, m_addedSize, at, into);
    }

private:
    using Reader = Result<std::size_t> (HistoryStore::*)(std::size_t, std::uint64_t, std::span<std::uint8_t>);
    Status Kept(Reader reader, std::uint64_t size, std::uint64_t at, std::span<std::uint8_t> into)
    {
        std::fill(into.begin(), into.end(), std::uint8_t{0});
        if (at >= size) return Succeeded();
        const auto kept = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), size - at));
        const Result<std::size_t> read = (m_history.*reader)(m_index, at, into.first(kept));
        if (!read) return FileError{read.Error()};
        return Succeeded();
    }

    HistoryStore& m_history;
    std::size_t m_index;
    std::uint64_t m_size;
    std::uint64_t m_addedSize;
};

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

// The copy of the markers kept, for a step that moves them, from before
// the history records it until the new markers are written and it is
// finished: whatever a crash meanwhile leaves, the next open settles the
// markers from it and the step.
class PendingMarkers {
public:
    PendingMarkers(MovieMarkers& markers, bool needed) : m_markers(needed ? &markers : nullptr)
    {
        if (m_markers) m_markers->KeepPending();
    }
    ~PendingMarkers()
    {
        if (m_markers) m_markers->DropPending();
    }
    PendingMarkers(const PendingMarkers&) = delete;
    PendingMarkers& operator=(const PendingMarkers&) = delete;

private:
    MovieMarkers* m_markers;
};

}  // namespace

// Tells the progress display how far a change has come, in frames, and
// whether the person asked to stop.
class MovieSession::Meter {
public:
    explicit Meter(ChangeProgress* progress) : m_progress(progress) {}
    Meter(ChangeProgress* progress, const std::string& what, std::uint64_t totalBytes, bool cancellable)
        : m_progress(progress)
    {
        Begin(what, totalBytes, cancellable);
    }
    ~Meter() { End(); }
    Meter(const Meter&) = delete;
    Meter& operator=(const Meter&) = delete;

    // A progress of its own for each part that is shown as one: a question
    // between two parts comes when none shows.
    void Begin(const std::string& what, std::uint64_t totalBytes, bool cancellable)
    {
        End();
        m_cancellable = cancellable;
        m_done = 0;
        m_shown = m_progress != nullptr;
        if (m_shown) m_progress->Begin(what, totalBytes / MovieFile::FrameRecordSize, cancellable);
    }
    void End()
    {
        if (m_shown) m_progress->End();
        m_shown = false;
    }

    ChunkDone Done()
    {
        return [this](std::uint64_t bytes) {
            m_done += bytes;
            const bool goOn = !m_shown || m_progress->Advance(m_done / MovieFile::FrameRecordSize);
            return goOn || !m_cancellable;
        };
    }

private:
    ChangeProgress* m_progress;
    bool m_shown = false;
    bool m_cancellable = false;
    std::uint64_t m_done = 0;
};

MovieSession::MovieSession(FileChannels& channels, Prompter& prompter, std::string historyFolder,
                           std::uint64_t historyLimit)
    : m_channels(channels),
      m_prompter(prompter),
      m_movie(channels),
      m_history(channels, historyFolder, historyLimit),
      m_stateBase(std::move(historyFolder)),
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
    if (m_identityUnknown) TakeOnTrust(m_channels.Identity(MovieFile::kChannel));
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
    RememberIdentity();
    m_historyFailure = 0;
    return true;
}

MovieSession::OpenStep MovieSession::CheckAcquired(const std::string& path)
{
    if (!CheckMovie(path)) return OpenStep::Refused;
    // Without a history the movie still opens; each change then asks first.
    const Result<HistoryStore::AttachReport> attached = m_history.Attach(m_identity);
    if (!attached)
        m_historyFailure = attached.Error();
    else if (const std::optional<HistoryStore::SetAside> why = attached.Value().setAside)
        m_prompter.ShowMessage(MovieMessages::kHistoryTitle,
                               MovieMessages::HistorySetAsideText(*why, path, m_history.Steps().size()));
    std::optional<PendingStep> pending;
    if (m_historyFailure == 0 && m_history.Pending() != Unfinished::None) {
        const bool undoing = m_history.Pending() == Unfinished::Reverting;
        pending = PendingStep{undoing ? m_history.Applied() - 1 : m_history.Applied(), undoing};
    }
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
    OpenMarkers(pending);
    // The count takes effect once the format is read.
    return OpenStep::Ready;
}

MovieSession::OpenStep MovieSession::CheckLookedAt(const std::string& path, MarkersLooked markers)
{
    if (!CheckMovie(path)) return OpenStep::Refused;
    // Unreadable, the history is only not shown.
    const Result<HistoryStore::AttachReport> looked = m_history.Look(m_identity);
    if (!looked) m_historyFailure = looked.Error();
    if (markers == MarkersLooked::Read) m_markers.Open(path, std::nullopt);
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
    const Result<StepSides> sides = CompareWithStep(step, *index);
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
    if (history.Value() && movie.Value() == m_identity) return true;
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
    const Result<StepSides> sides = CompareWithStep(step, index);
    if (!sides) {
        Refuse(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(sides.Error()));
        recovery.refused = true;
        return recovery;
    }

    // Stopped before its first byte or after its last, the movie is whole on
    // one side: there is nothing to ask, only the history to bring in line.
    if (sides.Value().allBefore || sides.Value().allAfter) {
        const bool reachedEnd = undoing ? sides.Value().allBefore : sides.Value().allAfter;
        if (reachedEnd)
            recovery.settled = m_history.Finish(m_identity);
        else
            recovery.settled = m_history.Resolve(undoing, m_identity);
    } else {
        const std::string question = UnfinishedQuestion(step, undoing);
        if (!m_askAboutUnfinished) {
            Refuse(MovieMessages::kUnfinishedTitle, question);
            recovery.refused = true;
            return recovery;
        }
        const bool restore =
            m_prompter.AskYesNo(MovieMessages::kUnfinishedTitle, question, Prompter::Default::Yes);
        if (restore) {
            const Status written = WriteSideFromHistory(step, undoing ? Side::After : Side::Before, index);
            RememberIdentity();
            if (!written) {
                Refuse(MessageTitles::kFileIoError, MovieMessages::WriteFailureText(written.Error()));
                recovery.refused = true;
                return recovery;
            }
            // Putting back a change that moved frames changes the count.
            m_checkedFrameCount = FrameCountOfLength(undoing ? step.LengthAfter() : step.lengthBefore);
        }
        recovery.keptAsLeft = !restore;
        recovery.settled = m_history.Resolve(restore, m_identity);
    }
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
    const Result<StepSides> sides = CompareWithStep(m_history.Steps()[index], index);
    const bool fits = sides && (undoable ? sides.Value().allAfter : sides.Value().allBefore);
    Status settled = Succeeded();
    if (!sides)
        settled = FileError{sides.Error()};
    else if (!fits)
        settled = m_history.Clear(m_identity);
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
    const Result<HistoryStore::AttachReport> attached = m_history.Attach(m_identity);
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
    if (m_identityUnknown) TakeOnTrust(m_channels.Identity(MovieFile::kChannel));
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
    if (!m_identityUnknown || !held || !held.Value().SameFile(m_identity)) return;
    m_identity = held.Value();
    m_identityUnknown = false;
    // The history still names the file as it was before that write: left
    // so, the next Open would take it for another file's and drop it.
    if (m_historyFailure == 0 && m_history.Attached() && m_history.Pending() == Unfinished::None)
        (void)m_history.Finish(m_identity);
}

void MovieSession::RememberIdentity()
{
    const Result<FileIdentity> now = m_channels.Identity(MovieFile::kChannel);
    // Unreadable right after our own write, the new state is taken on trust
    // at the next check, as long as the path still names the same file.
    m_identityUnknown = !now;
    if (now) m_identity = now.Value();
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
    return !gone && held.Value() == m_identity && named.Value().SameFile(m_identity);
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
    return Edit(OverwriteEdit(first, last, bytes, selection),
                MovieMessages::OverwriteDescription(first, last));
}

MovieSession::Outcome MovieSession::Edit(const RecordEdit& edit, const std::string& description)
{
    return Change(MaskedWrite::Make(edit), description);
}

MovieSession::Outcome MovieSession::InsertFrames(std::int32_t at, std::int32_t count)
{
    if (at != std::int64_t{m_frameCount} + 1 && !FramesInMovie(at, at)) return Outcome::Refused;
    if (!RoomFor(count)) return Outcome::Refused;
    // Appended frames go before a short last record, which stays last.
    const std::int32_t frame = OffsetOf(at) > m_identity.size && m_identity.size >= OffsetOf(1) ? at - 1 : at;
    return Change(MovieChange(std::make_shared<plix::InsertFrames>(frame, count)),
                  MovieMessages::InsertFramesDescription(frame, count));
}

MovieSession::Outcome MovieSession::CloneFrames(std::int32_t first, std::int32_t count, std::int32_t times)
{
    if (!FramesInMovie(first, std::int64_t{first} + count - 1)) return Outcome::Refused;
    if (times < 1 || !RoomFor(std::int64_t{count} * times)) return Outcome::Refused;
    const std::int32_t after = first + count;
    const std::int32_t into = OffsetOf(after) > m_identity.size ? after - 1 : after;
    return Change(MovieChange(std::make_shared<plix::CloneFrames>(first, count, times, into)),
                  MovieMessages::CloneFramesDescription(first, count, times));
}

MovieSession::Outcome MovieSession::DeleteFrames(std::int32_t first, std::int32_t count)
{
    if (!FramesInMovie(first, std::int64_t{first} + count - 1)) return Outcome::Refused;
    FollowMarkersFile();
    return Change(DeletionOf(first, count), MovieMessages::DeleteFramesDescription(first, count));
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
    return Change(DeletionOf(first, removed), MovieMessages::TruncateDescription(frames));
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
        if (OffsetOf(first) > m_identity.size && m_identity.size >= OffsetOf(1)) at = first - 1;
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
    const Outcome outcome = Change(change.Value(), MovieMessages::PasteDescription(mode, at, frameCount));
    if (outcome != Outcome::Done) return outcome;
    for (const std::string& text :
         MovieMessages::PasteLeftOutTexts(fields, placement.FieldsPlaced(), placement.PlayersInFormat(),
                                          placement.PlayersTicked(), placement.ExtraButtonsLeftOut()))
        m_prompter.ShowMessage(MovieMessages::kPasteTitle, text);
    return outcome;
}

MovieSession::Outcome MovieSession::Change(const MovieChange& change, const std::string& description)
{
    if (!StillTheSameFile()) return Outcome::Refused;
    FollowMarkersFile();
    return MakeChange(StepOf(change, description));
}

HistoryStep MovieSession::StepOf(const MovieChange& change, const std::string& description) const
{
    HistoryStep step{description, change, m_identity.size};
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

Status MovieSession::SaveOldBytes(const HistoryStep& step, Meter& meter)
{
    if (Status started = m_history.StartStep(step); !started) return started;
    const ChunkDone done = meter.Done();
    const std::uint64_t added = step.change->AddedSize();
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, std::max(step.oldSize, added))));
    for (std::uint64_t at = 0; at < step.oldSize;) {
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), step.oldSize - at));
        const std::span<std::uint8_t> chunk(buffer.data(), size);
        const Result<std::size_t> read = m_movie.Read(step.oldOffset + at, chunk);
        Status appended = read ? m_history.AppendOld(chunk) : Status(FileError{read.Error()});
        if (appended && !done(size)) appended = FileError{kCancelled};
        if (!appended) {
            m_history.AbandonStep();
            return appended;
        }
        at += size;
    }
    // What the movie cannot give back goes with them, read from the change a
    // chunk at a time: undo and redo after a restart rebuild the after-side
    // from the history alone.
    for (std::uint64_t at = 0; at < added;) {
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), added - at));
        const std::span<std::uint8_t> chunk(buffer.data(), size);
        Status appended = step.change->ReadAdded(at, chunk);
        if (appended) appended = m_history.AppendOld(chunk);
        if (appended && !done(size)) appended = FileError{kCancelled};
        if (!appended) {
            m_history.AbandonStep();
            return appended;
        }
        at += size;
    }
    return m_history.SealStep();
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

MovieSession::Outcome MovieSession::MakeChange(const HistoryStep& step)
{
    // The old bytes are durable before the first byte of the movie changes;
    // when they cannot be, the user decides whether to go on without undo,
    // and Enter pressed in passing leaves the movie alone. The question never
    // comes while a progress shows; the movie's writes then show one of
    // their own, with no Cancel, since nothing could put them back.
    const std::uint64_t afterBytes = step.Region().afterSize;
    // A new change holds its own added bytes, so its markers are known before the history has it.
    const std::optional<MarkerSet> markers = MarkersAcross(step, 0, false, Side::After, Markers());
    const PendingMarkers copy(m_markers, markers && m_historyFailure == 0);
    Meter meter(m_progress);
    bool kept = false;
    if (m_historyFailure != 0) {
        if (!GoOnWithoutUndo(step, m_historyFailure)) return Outcome::Refused;
    } else {
        meter.Begin(step.description, step.KeptSize() + afterBytes, true);
        const Status saved = SaveOldBytes(step, meter);
        if (!saved && saved.Error() == kCancelled) return Report(saved, step, ChangeCause::Made);
        kept = saved.Ok();
        if (!kept) {
            meter.End();
            if (!GoOnWithoutUndo(step, saved.Error())) return Outcome::Refused;
        }
    }
    if (!kept) meter.Begin(step.description, afterBytes, false);

    const std::size_t index = m_history.Applied();
    Status written = step.change->Apply(m_movie, step.lengthBefore, meter.Done());
    RememberIdentity();
    std::size_t forgotten = 0;
    if (!kept) {
        // Steps before a change the history does not hold could no longer be
        // taken back in order.
        const std::size_t steps = m_history.Steps().size();
        if (m_history.Clear(m_identity)) forgotten = steps;
    } else if (written) {
        // The markers follow the movie before the step counts as done, so a
        // crash in between leaves the copy to settle them by.
        if (markers) TakeMarkers(*markers);
        if (!m_history.Finish(m_identity)) ReloadHistory();
    }
    const Side now = written || !kept ? Side::After : SettleStopped(step, index, ChangeCause::Made, written);
    if (markers && !(kept && written) && now == Side::After) TakeMarkers(*markers);
    FollowFile(step, now, written.Ok());
    NotifyChanged(step, ChangeCause::Made, now == Side::After);
    NotifyHistory();
    if (forgotten > 0) {
        meter.End();
        m_prompter.ShowMessage(MovieMessages::kHistoryTitle, MovieMessages::StepsForgottenText(forgotten));
    }
    return Report(written, step, ChangeCause::Made);
}

MovieSession::Side MovieSession::SettleStopped(const HistoryStep& step, std::size_t index, ChangeCause cause,
                                               Status& written)
{
    const Side from = cause == ChangeCause::Undone ? Side::After : Side::Before;
    const Side to = from == Side::Before ? Side::After : Side::Before;
    // A failure may strike after the last byte (a sync) or before the
    // first: the history then says what the movie holds. Cancel always
    // goes back, and a new change cancelled is forgotten, as when Cancel
    // comes before the movie is touched: the history is as it was.
    const bool cancelled = written.Error() == kCancelled;
    const bool keepStep = !(cancelled && cause == ChangeCause::Made);
    const Result<StepSides> sides = CompareWithStep(step, index);
    const auto on = [&](Side side) {
        return sides && (side == Side::Before ? sides.Value().allBefore : sides.Value().allAfter);
    };
    Status settled = Succeeded();
    Side now = from;
    if (!cancelled && on(to)) {
        settled = m_history.Finish(m_identity);
        now = to;
    } else if (on(from)) {
        settled = m_history.Resolve(keepStep, m_identity);
    } else if (Status back = WriteSideFromHistory(step, from, index); back) {
        RememberIdentity();
        settled = m_history.Resolve(keepStep, m_identity);
    } else {
        // Neither side, and it cannot be put back: it stays unfinished for
        // the next Open to settle.
        RememberIdentity();
        written = back;
        settled = back;
    }
    if (!settled) {
        m_history.Detach();
        m_historyFailure = settled.Error();
    }
    return now;
}

void MovieSession::FollowFile(const HistoryStep& step, Side side, bool written)
{
    m_frameCount = FrameCountOfLength(
        m_identityUnknown ? (side == Side::After ? step.LengthAfter() : step.lengthBefore) : m_identity.size);
    const auto* flag = dynamic_cast<const FlagChange*>(&step.change.Kind());
    if (!written || !flag) return;
    m_threePlayer =
        ((side == Side::After ? flag->FlagAfter() : flag->FlagBefore()) & MovieFile::ThreePlayerBit) != 0;
}

MovieSession::Outcome MovieSession::Report(const Status& written, const HistoryStep& step, ChangeCause cause)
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
    if (cause == ChangeCause::Made && step.change->Metrics().flagChanged) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(written.Error()));
        // The movie stays unusable until reopened.
        Close();
        return Outcome::Failed;
    }
    m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::WriteFailureText(written.Error()));
    return Outcome::Failed;
}

Status MovieSession::WriteSideFromHistory(const HistoryStep& step, Side side, std::size_t index, Meter* meter)
{
    // Either side is rebuilt from the kept old bytes alone, so it comes out
    // exact whatever a cut-short write left in the movie.
    PayloadSource kept(m_history, index, step);
    const ChunkDone done = meter ? meter->Done() : ChunkDone{};
    if (side == Side::Before) return WriteBeforeSide(m_movie, step.Region(), step.lengthBefore, kept, done);
    return WriteAfterSide(m_movie, step.change.Kind(), step.lengthBefore, kept, false, done);
}

Result<MovieSession::StepSides> MovieSession::CompareWithStep(const HistoryStep& step, std::size_t index,
                                                              Meter* meter)
{
    const Result<std::uint64_t> length = m_channels.Length(MovieFile::kChannel);
    if (!length) return FileError{length.Error()};
    StepSides sides;
    sides.allBefore = length.Value() == step.lengthBefore;
    sides.allAfter = length.Value() == step.LengthAfter();

    const ChangeRegion region = step.Region();
    PayloadSource kept(m_history, index, step);
    MovieRegionSource movie(
        m_movie, ChangeRegion{region.offset, length.Value() - std::min(length.Value(), region.offset), 0});
    const ChunkDone done = meter ? meter->Done() : ChunkDone{};
    const std::uint64_t size = std::max(region.beforeSize, region.afterSize);
    std::vector<std::uint8_t> now(static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, size)));
    std::vector<std::uint8_t> side(now.size());
    for (std::uint64_t at = 0; at < size && (sides.allBefore || sides.allAfter);) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(now.size(), size - at));
        const auto equalOver = [&](std::uint64_t end) {
            const auto count =
                static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(chunk, end - std::min(end, at)));
            return std::equal(now.begin(), now.begin() + count, side.begin());
        };
        if (Status read = movie.Read(at, std::span(now).first(chunk)); !read) return FileError{read.Error()};
        if (sides.allBefore) {
            if (Status read = kept.Read(at, std::span(side).first(chunk)); !read)
                return FileError{read.Error()};
            sides.allBefore = equalOver(region.beforeSize);
        }
        if (sides.allAfter) {
            if (Status built = step.change->After(region, kept, at, std::span(side).first(chunk)); !built)
                return FileError{built.Error()};
            sides.allAfter = equalOver(region.afterSize);
        }
        if (done && !done(chunk)) return FileError{kCancelled};
        at += chunk;
    }
    return sides;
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
    Meter meter(m_progress, step.description, ReplayBytes(step, undo), true);
    // The movie must be exactly as the step left it (or found it): another
    // program may have changed a byte without changing size or time.
    const Result<StepSides> sides = CompareWithStep(step, index, &meter);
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
    const Side to = undo ? Side::Before : Side::After;
    FollowMarkersFile();
    const std::optional<MarkerSet> markers = MarkersAcross(step, index, true, to, Markers());
    const PendingMarkers copy(m_markers, markers.has_value());
    if (Status started = undo ? m_history.StartUndo() : m_history.StartRedo(); !started) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::WriteFailureText(started.Error()));
        return Outcome::Refused;
    }
    Status written = WriteSideFromHistory(step, to, index, &meter);
    RememberIdentity();
    Side now = to;
    if (written) {
        if (markers) TakeMarkers(*markers);
        if (!m_history.Finish(m_identity)) ReloadHistory();
    } else {
        now = SettleStopped(step, index, cause, written);
        if (markers && now == to) TakeMarkers(*markers);
    }
    FollowFile(step, now, written.Ok());
    NotifyChanged(step, cause, now == to);
    NotifyHistory();
    return Report(written, step, cause);
}

Result<std::size_t> MovieSession::ReadRecords(std::int32_t first, std::span<std::uint8_t> into)
{
    return m_movie.Read(static_cast<std::uint64_t>(MovieFile::FrameOffset(first)), into);
}

void MovieSession::FollowMarkersFile()
{
    if (!m_open || !m_markers.FollowFile()) return;
    for (MovieObserver* observer : m_observers) observer->MarkersChanged();
}

MovieSession::Outcome MovieSession::SetMarker(std::int32_t frame, const std::string& note)
{
    FollowMarkersFile();
    if (!FramesInMovie(frame, frame) || !m_markers.MayChange()) return Outcome::Refused;
    const std::string* before = Markers().Find(frame);
    std::string after = MarkerSet::OneLine(note);
    if (before && *before == after) return Outcome::Done;
    const std::string description =
        before ? MarkerMessages::EditNoteDescription(frame) : MarkerMessages::SetMarkerDescription(frame);
    return Change(MarkerChange::Make(frame, before ? std::optional(*before) : std::nullopt, std::move(after)),
                  description);
}

MovieSession::Outcome MovieSession::RemoveMarker(std::int32_t frame)
{
    FollowMarkersFile();
    if (!m_markers.MayChange()) return Outcome::Refused;
    const std::string* before = Markers().Find(frame);
    if (!before) {
        m_prompter.ShowMessage(MarkerMessages::kMarkersTitle, MarkerMessages::NoMarkerText(frame));
        return Outcome::Refused;
    }
    return Change(MarkerChange::Make(frame, *before, std::nullopt),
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

std::optional<MarkerSet> MovieSession::MarkersAcross(const HistoryStep& step, std::size_t index, bool kept,
                                                     Side to, const MarkerSet& from)
{
    // A markers file that could not be read is left as it is: nothing moves.
    if (MarkersUnread()) return std::nullopt;
    const ChangeKind& kind = step.change.Kind();
    const ChangeMetrics metrics = to == Side::After ? kind.Metrics() : kind.Metrics().Reversed();
    const bool needsAdded = MarkerSteps::NeedsAdded(kind);
    if (!needsAdded && !from.ShiftTouches(metrics)) return std::nullopt;
    std::vector<std::uint8_t> added;
    if (needsAdded && kept) {
        added.resize(static_cast<std::size_t>(kind.AddedSize()));
        const Result<std::size_t> read = m_history.ReadAdded(index, 0, added);
        if (!read || read.Value() != added.size()) return std::nullopt;
    } else if (needsAdded) {
        added.resize(static_cast<std::size_t>(kind.AddedSize()));
        if (!kind.ReadAdded(0, added)) return std::nullopt;
    }
    MarkerSet markers =
        to == Side::After ? MarkerSteps::After(kind, added, from) : MarkerSteps::Before(kind, added, from);
    if (markers == from) return std::nullopt;
    return markers;
}

void MovieSession::OpenMarkers(const std::optional<PendingStep>& pending)
{
    m_markers.Open(m_path, MovieStateFolder(m_stateBase, m_identity));
    if (!m_markers.Pending()) return;
    // A copy is kept only from before a step moved the markers until they
    // were written and the step finished: when that step is still unfinished,
    // the file may hold either side, and the copy is the side it started from.
    if (pending && m_historyFailure == 0 && pending->index < m_history.Steps().size()) {
        const Side from = pending->undoing ? Side::After : Side::Before;
        const Side now = m_history.Applied() > pending->index ? Side::After : Side::Before;
        const MarkerSet& copy = *m_markers.Pending();
        std::optional<MarkerSet> moved;
        if (now != from)
            moved = MarkersAcross(m_history.Steps()[pending->index], pending->index, true, now, copy);
        TakeMarkers(moved ? *moved : copy);
    }
    m_markers.DropPending();
}

void MovieSession::TakeMarkers(MarkerSet markers)
{
    m_markers.Take(std::move(markers));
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
