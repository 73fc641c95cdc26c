#include "movie/MovieSession.h"

#include "common/Prompter.h"
#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "movie/FormatSwitch.h"
#include "movie/MovieMessages.h"
#include "movie/MovieObserver.h"
#include "movie/RecordEdits.h"

#include <algorithm>
#include <utility>

namespace plix {
namespace {

constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
constexpr std::uint64_t kFlagOffset = MovieFile::FormatByteOffset;

bool IsFrameStep(const HistoryStep& step)
{
    return std::holds_alternative<RecordEdit>(step.edit);
}

// The step's old bytes and everything else needed to make it, from the
// movie as it is now.
HistoryStep FrameStep(const RecordEdit& edit, std::string description, std::uint64_t length)
{
    HistoryStep step;
    step.description = std::move(description);
    step.edit = edit;
    step.lengthBefore = length;
    const EditSpan span = SpanOf(edit);
    step.oldOffset = span.offset;
    step.oldSize = span.offset < length ? std::min(span.size, length - span.offset) : 0;
    return step;
}

HistoryStep FlagStep(std::uint8_t before, std::uint8_t after, bool to3Player, std::uint64_t length)
{
    HistoryStep step;
    step.description = MovieMessages::FormatDescription(to3Player);
    step.edit = FlagEdit{before, after};
    step.lengthBefore = length;
    step.oldOffset = kFlagOffset;
    step.oldSize = length > kFlagOffset ? 1 : 0;
    return step;
}

// The part of the movie a step may have changed and how long it leaves the file.
EditSpan StepSpan(const HistoryStep& step)
{
    if (const auto* frames = std::get_if<RecordEdit>(&step.edit)) return SpanOf(*frames);
    return {kFlagOffset, 1};
}

std::uint64_t LengthAfterStep(const HistoryStep& step)
{
    if (const auto* frames = std::get_if<RecordEdit>(&step.edit))
        return LengthAfter(*frames, step.lengthBefore);
    return std::max<std::uint64_t>(step.lengthBefore, kFlagOffset + 1);
}

// What the step leaves in `bytes`, the old contents from `offset` on.
void ToAfter(const HistoryStep& step, std::uint64_t offset, std::span<std::uint8_t> bytes)
{
    if (const auto* frames = std::get_if<RecordEdit>(&step.edit))
        return TransformBytes(*frames, offset, bytes);
    if (offset <= kFlagOffset && kFlagOffset < offset + bytes.size())
        bytes[kFlagOffset - offset] = std::get<FlagEdit>(step.edit).after;
}

}  // namespace

MovieSession::MovieSession(FileChannels& channels, Prompter& prompter, std::string historyFolder,
                           std::uint64_t historyLimit)
    : m_channels(channels),
      m_prompter(prompter),
      m_movie(channels),
      m_history(channels, std::move(historyFolder), historyLimit)
{
}

MovieSession::~MovieSession() = default;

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

MovieSession::OpenStep MovieSession::CheckAcquired(const std::string& path)
{
    const Result<bool> signature = m_movie.HasMovieSignature();
    if (!signature) {
        Refuse(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(signature.Error()));
        return OpenStep::Refused;
    }
    // Frame numbers are signed 32-bit: a longer movie would wrap its count.
    const Result<std::int64_t> frames = m_movie.FrameCount();
    if (!frames) {
        Refuse(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(frames.Error()));
        return OpenStep::Refused;
    }
    if (!signature.Value() || frames.Value() > MovieFile::kMaxFrameCount) {
        Refuse(MessageTitles::kInvalidFile, MovieMessages::kInvalidFileText);
        return OpenStep::Refused;
    }

    m_path = path;
    RememberIdentity();
    // Without a history the movie still opens; each change then asks first.
    m_historyFailure = 0;
    const Result<HistoryStore::AttachReport> attached = m_history.Attach(m_identity);
    if (!attached)
        m_historyFailure = attached.Error();
    else if (attached.Value().setAside)
        m_prompter.ShowMessage(MovieMessages::kHistoryTitle, MovieMessages::kHistorySetAsideText);
    if (!RecoverUnfinished()) return OpenStep::Refused;
    DropHistoryOfAnotherFile();
    // Repairing never changes the count: only a short last record's third
    // byte can come or go. The count takes effect once the format is read.
    m_checkedFrameCount = static_cast<std::int32_t>(frames.Value());
    return OpenStep::Ready;
}

bool MovieSession::RecoverUnfinished()
{
    if (m_historyFailure != 0 || m_history.Pending() == Unfinished::None) return true;
    const bool undoing = m_history.Pending() == Unfinished::Reverting;
    const std::size_t index = undoing ? m_history.Applied() - 1 : m_history.Applied();
    const HistoryStep step = m_history.Steps()[index];
    const Result<StepSides> sides = CompareWithStep(step, index);
    if (!sides) {
        Refuse(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(sides.Error()));
        return false;
    }

    // Stopped before its first byte or after its last, the movie is whole on
    // one side: there is nothing to ask, only the history to bring in line.
    Status settled = Succeeded();
    if (sides.Value().allBefore || sides.Value().allAfter) {
        const bool reachedEnd = undoing ? sides.Value().allBefore : sides.Value().allAfter;
        if (reachedEnd)
            settled = m_history.Finish(m_identity);
        else
            settled = m_history.Resolve(undoing, m_identity);
    } else {
        if (!m_askAboutUnfinished) {
            Refuse(MovieMessages::kUnfinishedTitle,
                   MovieMessages::UnfinishedText(step.description, undoing, IsFrameStep(step)));
            return false;
        }
        const bool restore =
            m_prompter.AskYesNo(MovieMessages::kUnfinishedTitle,
                                MovieMessages::UnfinishedText(step.description, undoing, IsFrameStep(step)));
        if (restore) {
            const Status written = WriteSideFromHistory(step, undoing ? Side::After : Side::Before, index);
            RememberIdentity();
            if (!written) {
                Refuse(MessageTitles::kFileIoError, MovieMessages::WriteFailureText(written.Error()));
                return false;
            }
        }
        settled = m_history.Resolve(restore, m_identity);
    }
    if (!settled) {
        // The history stays unfinished on disk and asks again next time.
        m_history.Detach();
        m_historyFailure = settled.Error();
    }
    return true;
}

void MovieSession::DropHistoryOfAnotherFile()
{
    if (m_historyFailure != 0 || m_history.Pending() != Unfinished::None || m_history.Steps().empty()) return;
    // Device, inode, size and time can all repeat when a new file takes a
    // deleted one's inode within one clock tick; the bytes of the step next
    // to the movie's state tell (each as that step found or left it, since
    // a step cut short leaves some of either).
    const bool undoable = m_history.Applied() > 0;
    const std::size_t index = undoable ? m_history.Applied() - 1 : 0;
    const Result<StepSides> sides = CompareWithStep(m_history.Steps()[index], index);
    Status settled = Succeeded();
    if (!sides)
        settled = FileError{sides.Error()};
    else if (!sides.Value().eachEither)
        settled = m_history.Clear(m_identity);
    if (!settled) {
        m_history.Detach();
        m_historyFailure = settled.Error();
    }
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
    m_history.Detach();
    (void)m_movie.Close();
    const bool wasOpen = std::exchange(m_open, false);
    if (!wasOpen) return;
    for (MovieObserver* observer : m_observers) observer->MovieClosed();
    NotifyHistory();
}

void MovieSession::RememberIdentity()
{
    const Result<FileIdentity> now = m_channels.Identity(MovieFile::kChannel);
    // Unreadable right after our own write, the new state is taken on trust
    // at the next check, as long as the path still names the same file.
    m_identityUnknown = !now;
    if (now) m_identity = now.Value();
}

bool MovieSession::StillTheSameFile()
{
    const Result<FileIdentity> held = m_channels.Identity(MovieFile::kChannel);
    if (!held) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(held.Error()));
        return false;
    }
    if (m_identityUnknown && held.Value().SameFile(m_identity)) {
        m_identity = held.Value();
        m_identityUnknown = false;
    }
    // A path that names no file, or another one, no longer leads to ours.
    const Result<FileIdentity> named = m_channels.IdentityOf(m_path);
    const bool gone = !named && (named.Error() == FileErrorCodes::FileNotFound ||
                                 named.Error() == FileErrorCodes::PathNotFound);
    if (!named && !gone) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(named.Error()));
        return false;
    }
    const bool same = !gone && held.Value() == m_identity && named.Value().SameFile(m_identity);
    if (!same) m_prompter.ShowMessage(MovieMessages::kMovieChangedTitle, MovieMessages::kMovieChangedText);
    return same;
}

MovieSession::Outcome MovieSession::Insert(std::int32_t first, std::int32_t last, const FrameBytes& bytes,
                                           const ByteSelection& selection)
{
    return Edit(InsertEdit(first, last, bytes, selection), MovieMessages::InsertDescription(first, last));
}

MovieSession::Outcome MovieSession::Edit(const RecordEdit& edit, const std::string& description)
{
    if (!StillTheSameFile()) return Outcome::Refused;
    // A change that touches nothing is no step and writes nothing.
    if (SpanOf(edit).size == 0) return Outcome::Done;
    return MakeChange(FrameStep(edit, description, m_identity.size));
}

MovieSession::FormatOutcome MovieSession::SwitchFormat(bool to3Player)
{
    if (!StillTheSameFile()) return FormatOutcome::Declined;
    if (!m_prompter.AskYesNo(MovieMessages::kWarningTitle, FormatWarningText(to3Player)))
        return FormatOutcome::Declined;

    const Result<std::uint8_t> flag = m_movie.ReadFormatByte();
    if (!flag) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(flag.Error()));
        Close();
        return FormatOutcome::Failed;
    }
    const std::optional<std::uint8_t> changed = SwitchedFlag(flag.Value(), to3Player);
    if (!changed) return FormatOutcome::AlreadyInFormat;
    if (MakeChange(FlagStep(flag.Value(), *changed, to3Player, m_identity.size)) != Outcome::Done)
        return m_open ? FormatOutcome::Declined : FormatOutcome::Failed;
    return FormatOutcome::Switched;
}

Status MovieSession::SaveOldBytes(const HistoryStep& step)
{
    if (Status started = m_history.StartStep(step); !started) return started;
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, step.oldSize)));
    for (std::uint64_t done = 0; done < step.oldSize;) {
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), step.oldSize - done));
        const std::span<std::uint8_t> chunk(buffer.data(), size);
        const Result<std::size_t> read = m_movie.Read(step.oldOffset + done, chunk);
        if (!read) return FileError{read.Error()};
        if (Status appended = m_history.AppendOld(chunk); !appended) return appended;
        done += size;
    }
    return m_history.SealStep();
}

MovieSession::Outcome MovieSession::MakeChange(const HistoryStep& step)
{
    // The old bytes are durable before the first byte of the movie changes;
    // when they cannot be, the user decides whether to go on without undo.
    bool kept = false;
    if (m_historyFailure != 0) {
        if (!m_prompter.AskYesNo(MovieMessages::kWarningTitle,
                                 MovieMessages::CannotKeepForUndoText(m_historyFailure)))
            return Outcome::Refused;
    } else if (const Status saved = SaveOldBytes(step); !saved) {
        // What old bytes take in the history is known only once they are packed.
        const std::string question = saved.Error() == FileErrorCodes::FileTooLarge
                                         ? MovieMessages::kTooLargeForUndoText
                                         : MovieMessages::CannotKeepForUndoText(saved.Error());
        if (!m_prompter.AskYesNo(MovieMessages::kWarningTitle, question)) return Outcome::Refused;
    } else {
        kept = true;
    }

    const Status written = MakeEdit(step);
    RememberIdentity();
    if (kept) {
        // A change that failed half-way stays a step too: undo takes it back.
        if (!m_history.Finish(m_identity)) ReloadHistory();
    } else {
        // Steps before a change the history does not hold could no longer be
        // taken back in order.
        (void)m_history.Clear(m_identity);
    }
    NotifyWritten(step);
    NotifyHistory();
    if (!written) {
        if (IsFrameStep(step)) {
            m_prompter.ShowMessage(MessageTitles::kFileIoError,
                                   MovieMessages::WriteFailureText(written.Error()));
        } else {
            m_prompter.ShowMessage(MessageTitles::kFileIoError,
                                   MovieMessages::ReadFailureText(written.Error()));
            // The movie stays unusable until reopened.
            Close();
        }
        return Outcome::Failed;
    }
    if (const auto* flag = std::get_if<FlagEdit>(&step.edit))
        NotifyFormat((flag->after & MovieFile::ThreePlayerBit) != 0);
    return Outcome::Done;
}

Status MovieSession::MakeEdit(const HistoryStep& step)
{
    if (const auto* frames = std::get_if<RecordEdit>(&step.edit)) return ApplyRecordEdit(m_movie, *frames);
    if (Status written = m_movie.WriteFormatByte(std::get<FlagEdit>(step.edit).after); !written)
        return written;
    return m_movie.Sync();
}

Status MovieSession::WriteSideFromHistory(const HistoryStep& step, Side side, std::size_t index)
{
    // Either side is rebuilt from the kept old bytes alone, so it comes out
    // exact whatever a cut-short write left in the movie.
    const EditSpan span = StepSpan(step);
    const std::uint64_t length = side == Side::Before ? step.lengthBefore : LengthAfterStep(step);
    const std::uint64_t end = std::min(span.offset + span.size, length);
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, span.size)));
    for (std::uint64_t at = span.offset; at < end;) {
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - at));
        const std::span<std::uint8_t> chunk(buffer.data(), size);
        std::fill(chunk.begin(), chunk.end(), std::uint8_t{0});
        const std::uint64_t from = at - step.oldOffset;
        if (from < step.oldSize) {
            const auto kept = static_cast<std::size_t>(std::min<std::uint64_t>(size, step.oldSize - from));
            const Result<std::size_t> read = m_history.ReadOld(index, from, chunk.first(kept));
            if (!read) return FileError{read.Error()};
        }
        if (side == Side::After) ToAfter(step, at, chunk);
        if (Status written = m_movie.Write(at, chunk); !written) return written;
        at += size;
    }
    const Result<std::uint64_t> now = m_channels.Length(MovieFile::kChannel);
    if (!now) return FileError{now.Error()};
    if (now.Value() > length) {
        if (Status cut = m_channels.Truncate(MovieFile::kChannel, length); !cut) return cut;
    }
    return m_movie.Sync();
}

Result<MovieSession::StepSides> MovieSession::CompareWithStep(const HistoryStep& step, std::size_t index)
{
    const Result<std::uint64_t> length = m_channels.Length(MovieFile::kChannel);
    if (!length) return FileError{length.Error()};
    StepSides sides;
    sides.allBefore = length.Value() == step.lengthBefore;
    sides.allAfter = length.Value() == LengthAfterStep(step);

    const EditSpan span = StepSpan(step);
    std::vector<std::uint8_t> old(static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, span.size)));
    std::vector<std::uint8_t> now(old.size());
    std::vector<std::uint8_t> after(old.size());
    for (std::uint64_t at = span.offset; at < span.offset + span.size;) {
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(old.size(), span.offset + span.size - at));
        std::fill(old.begin(), old.end(), std::uint8_t{0});
        const std::uint64_t from = at - step.oldOffset;
        if (from < step.oldSize) {
            const auto kept = static_cast<std::size_t>(std::min<std::uint64_t>(size, step.oldSize - from));
            const Result<std::size_t> read = m_history.ReadOld(index, from, std::span(old).first(kept));
            if (!read) return FileError{read.Error()};
        }
        std::copy_n(old.begin(), size, after.begin());
        ToAfter(step, at, std::span(after).first(size));
        const Result<std::size_t> read = m_movie.Read(at, std::span(now).first(size));
        if (!read) return FileError{read.Error()};
        const bool before =
            std::equal(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(size), old.begin());
        const bool afterIt =
            std::equal(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(size), after.begin());
        sides.allBefore = sides.allBefore && before;
        sides.allAfter = sides.allAfter && afterIt;
        // Only a chunk that is neither side whole needs looking at byte by byte.
        for (std::size_t i = 0; i < size && !before && !afterIt && sides.eachEither; ++i)
            sides.eachEither = now[i] == old[i] || now[i] == after[i];
        at += size;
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

MovieSession::Outcome MovieSession::Replay(std::size_t index, bool undo)
{
    const HistoryStep step = m_history.Steps()[index];
    // Each byte must be as the step found it or as it left it: a step cut
    // short by a failed write leaves some of either.
    const Result<StepSides> sides = CompareWithStep(step, index);
    if (!sides) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(sides.Error()));
        return Outcome::Refused;
    }
    if (!sides.Value().eachEither) {
        m_prompter.ShowMessage(MovieMessages::StepTitle(undo),
                               MovieMessages::NotAsLeftText(step.description, undo));
        return Outcome::Refused;
    }
    if (Status started = undo ? m_history.StartUndo() : m_history.StartRedo(); !started) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::WriteFailureText(started.Error()));
        return Outcome::Refused;
    }
    const Status written = WriteSideFromHistory(step, undo ? Side::Before : Side::After, index);
    RememberIdentity();
    // Cut short or not, the step now counts as taken back (or made again):
    // the other direction accepts what a partial write left.
    if (!m_history.Finish(m_identity)) ReloadHistory();
    NotifyWritten(step);
    NotifyHistory();
    if (!written) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::WriteFailureText(written.Error()));
        return Outcome::Failed;
    }
    if (const auto* flag = std::get_if<FlagEdit>(&step.edit))
        NotifyFormat(((undo ? flag->before : flag->after) & MovieFile::ThreePlayerBit) != 0);
    return Outcome::Done;
}

Result<std::size_t> MovieSession::ReadRecords(std::int32_t first, std::span<std::uint8_t> into)
{
    return m_movie.Read(static_cast<std::uint64_t>(MovieFile::FrameOffset(first)), into);
}

void MovieSession::NotifyWritten(const HistoryStep& step)
{
    const auto* frames = std::get_if<RecordEdit>(&step.edit);
    if (!frames) return;
    for (MovieObserver* observer : m_observers) observer->FramesWritten(frames->first, frames->last);
}

void MovieSession::NotifyFormat(bool threePlayer)
{
    m_threePlayer = threePlayer;
    for (MovieObserver* observer : m_observers) observer->FormatChanged(threePlayer);
}

void MovieSession::NotifyHistory()
{
    for (MovieObserver* observer : m_observers) observer->HistoryChanged();
}

}  // namespace plix
