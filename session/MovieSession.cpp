/*
 * Carries out edits, undo and redo on the open movie and keeps the frame count, format, markers,
 * history and observers in line with the file. An edit is checked against the movie, built as a
 * MovieChange and turned by StepOf into a HistoryStep; MakeChange keeps that step in the history
 * before the movie's bytes change. Undo and redo enter through Replay, which first compares the
 * movie with the step, and both ways meet in Settle, which takes over the result, tells the
 * observers and then reports. CheckAcquired or CheckLookedAt must have returned Ready before
 * EnterOpen, which takes the frame count they left in m_opening. The size in m_identity stands for
 * the file's length here, so StillTheSameFile has to run before a step is built from it.
 */
#include "session/MovieSession.h"

#include "clip/ClipMessages.h"

#include "changes/ButtonCycle.h"
#include "changes/ByteShift.h"
#include "changes/ClipPlacement.h"
#include "changes/DeleteMarkedFrames.h"
#include "changes/FlagChange.h"
#include "changes/FrameShifts.h"
#include "changes/MarkerChange.h"
#include "changes/MaskedWrite.h"
#include "changes/RecordEdits.h"
#include "common/Prompter.h"
#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "history/PayloadFile.h"
#include "history/StepTree.h"
#include "markers/MarkerMessages.h"
#include "record/FormatSwitch.h"
#include "session/BookmarkMessages.h"
#include "session/HistoryState.h"
#include "session/KeptStepSource.h"
#include "session/MovieMessages.h"
#include "session/MovieObserver.h"
#include "session/StepMeter.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

namespace plix {
namespace {

std::uint64_t OffsetOf(std::int64_t frame)
{
    // Frames count from 1, so OffsetOf(1) is where the records begin and OffsetOf(n + 1) is where
    // a movie of n whole records ends. The tests for a short last record rest on this.
    return static_cast<std::uint64_t>(MovieFile::FrameOffset(frame));
}

// What an undo or redo of `step` reads to check the movie, then writes.
std::uint64_t ReplayBytes(const HistoryStep& step, bool undo)
{
    const ChangeRegion region = step.Region();
    // The compare pass is counted by the larger side, the write pass by the side written. With 40
    // bytes before and 100 after, an undo counts 100 + 40 = 140 and a redo 100 + 100 = 200.
    return std::max(region.beforeSize, region.afterSize) + (undo ? region.beforeSize : region.afterSize);
}

// An undo or redo compares its region, then writes it: its progress counts
// each frame once, half at each pass.
constexpr std::uint64_t kReplayPasses = 2;

}  // namespace

// m_opening keeps references to the movie, history and identity built here, so what it records
// while opening or recovering is the very state the session reads afterwards.
MovieSession::MovieSession(FileChannels& channels, Prompter& prompter, std::string historyFolder,
                           std::uint64_t historyLimit)
    : m_channels(channels),
      m_prompter(prompter),
      m_movie(channels),
      m_history(channels, std::move(historyFolder), historyLimit),
      m_identity(channels),
      m_writer(channels, m_movie, m_history, m_identity),
      m_opening(channels, prompter, m_movie, m_history, m_identity, m_writer),
      m_markers(channels, prompter),
      m_clock([] {
          // Wall-clock milliseconds since 1970, stamped on steps and bookmarks. This clock can be
          // set back, so the stamps do not prove the order in which steps were made.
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
    if (m_identity.Unknown()) m_opening.TakeOnTrust(m_channels.Identity(MovieFile::kChannel));
}

// Keeps a bare pointer and owns nothing: the observer has to unsubscribe before it is destroyed.
// The notifying loops walk m_observers directly, so a callback should not add or remove observers.
void MovieSession::Subscribe(MovieObserver& observer)
{
    m_observers.push_back(&observer);
}

void MovieSession::Unsubscribe(MovieObserver& observer)
{
    // Takes out each entry for this observer, even if it subscribed twice, and does nothing for
    // one that never did.
    std::erase(m_observers, &observer);
}

// Bookmarks lost on the way can be told only once Acquire has attached the history, and the
// markers are opened only for a movie that was not refused. The session does not count as open
// until EnterOpen.
MovieSession::OpenStep MovieSession::CheckAcquired(const std::string& path)
{
    if (!m_opening.Acquire(path)) return OpenStep::Refused;
    SayLostBookmarks();
    m_markers.Open(path);
    // The count takes effect once the format is read.
    return OpenStep::Ready;
}

// The counterpart for a run that only reads: the markers file is read only when the caller asks
// for it.
MovieSession::OpenStep MovieSession::CheckLookedAt(const std::string& path, MarkersLooked markers)
{
    if (!m_opening.Look(path)) return OpenStep::Refused;
    if (markers == MarkersLooked::Read) m_markers.Open(path);
    return OpenStep::Ready;
}

// When the format byte cannot be read, Refuse closes the movie and its history again and m_open
// stays false, so the observers hear nothing of this attempt.
bool MovieSession::EnterOpen()
{
    const Result<std::uint8_t> flag = m_movie.ReadFormatByte();
    if (!flag) {
        m_opening.Refuse(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(flag.Error()));
        return false;
    }
    m_threePlayer = (flag.Value() & MovieFile::ThreePlayerBit) != 0;
    m_frameCount = m_opening.CheckedFrameCount();
    // Set before the observers are told, because UndoStep, HistorySteps and the queries built on
    // them answer as if there were no history until it is true.
    m_open = true;
    for (MovieObserver* observer : m_observers) observer->MovieOpened();
    NotifyHistory();
    return true;
}

void MovieSession::Close()
{
    // Every change was synced when it was made, and the channel is released
    // even when closing fails, so there is nothing left to report.
    if (m_identity.Unknown()) m_opening.TakeOnTrust(m_channels.Identity(MovieFile::kChannel));
    // Detached only after TakeOnTrust, which may still write the new identity into the history and
    // needs it attached for that.
    m_history.Detach();
    (void)m_movie.Close();
    m_markers.Close();
    // Cleared before the observers are told, so a query from a callback already finds no movie. A
    // second Close, or one after an open that was refused, notifies no one.
    const bool wasOpen = std::exchange(m_open, false);
    if (!wasOpen) return;
    for (MovieObserver* observer : m_observers) observer->MovieClosed();
    NotifyHistory();
}

// Reports the refusal itself, so callers just return. The numbers are 64-bit so that first + count
// - 1 cannot wrap before it is tested, and a count of 0 is refused too, because `last` then falls
// below `first`.
bool MovieSession::FramesInMovie(std::int64_t first, std::int64_t last)
{
    if (first >= 1 && first <= last && last <= m_frameCount) return true;
    m_prompter.ShowMessage(MovieMessages::kInvalidFrameRangeTitle,
                           MovieMessages::NotInMovieText(first, last, m_frameCount));
    return false;
}

bool MovieSession::RoomFor(std::int64_t frames)
{
    // The sum is formed in 64 bits. With a limit of 2147483647, a movie of 2147483640 frames takes
    // 7 more, while 8 are refused instead of wrapping to a negative count.
    if (frames >= 1 && m_frameCount + frames <= MovieFile::kMaxFrameCount) return true;
    m_prompter.ShowMessage(MovieMessages::kInvalidFrameRangeTitle, MovieMessages::kFrameLimitText);
    return false;
}

MovieSession::Outcome MovieSession::Overwrite(std::int32_t first, std::int32_t last, const FrameBytes& bytes,
                                              const ByteSelection& selection)
{
    // The main window's own Insert keeps the words it always had for a failed write.
    if (!m_opening.StillTheSameFile()) return Outcome::Refused;
    // AsInsert makes Settle pass syncFailed as false, so Report gives a failed sync the same text
    // as any other failed write.
    return MakeChange(StepOf(MaskedWrite::Make(OverwriteEdit(first, last, bytes, selection)),
                             MovieMessages::OverwriteDescription(first, last)),
                      Words::AsInsert);
}

// Makes no range check of its own: the frames named in `edit` are taken as they stand.
MovieSession::Outcome MovieSession::Edit(const RecordEdit& edit, const std::string& description)
{
    return Apply(MaskedWrite::Make(edit), description);
}

MovieSession::Outcome MovieSession::Autofire(std::int32_t first, std::int32_t count, ButtonBit bit,
                                             const AutofirePattern& pattern, const std::string& description)
{
    // First 10 and count 31 give last 40. The narrowing to 32 bits below is sound only because
    // FramesInMovie has bounded `last` by the frame count.
    const std::int64_t last = std::int64_t{first} + count - 1;
    if (!FramesInMovie(first, last)) return Outcome::Refused;
    return Apply(CycleChange(CycleRuns(pattern.Cycle(), first, first, static_cast<std::int32_t>(last)), bit),
                 description);
}

MovieSession::Outcome MovieSession::InsertFrames(std::int64_t at, std::int32_t count)
{
    // One past the last frame means append and skips the range check. The count is widened first,
    // since adding 1 to the largest 32-bit count would overflow.
    if (at != std::int64_t{m_frameCount} + 1 && !FramesInMovie(at, at)) return Outcome::Refused;
    if (!RoomFor(count)) return Outcome::Refused;
    // With room for a frame, `at` is at most the frame count + 1, a frame number.
    const auto before = static_cast<std::int32_t>(at);
    // Appended frames go before a short last record, which stays last.
    const std::int32_t frame =
        OffsetOf(before) > m_identity.Value().size && m_identity.Value().size >= OffsetOf(1) ? before - 1
                                                                                             : before;
    // The description names the adjusted frame, where the new ones really go: in a movie of 3
    // frames whose third is short, an append asked for at 4 is made at 3. The test against
    // OffsetOf(1) above leaves a file that ends before the first record alone, where stepping back
    // from 1 would give frame 0.
    return Apply(MovieChange(std::make_shared<plix::InsertFrames>(frame, count)),
                 MovieMessages::InsertFramesDescription(frame, count));
}

MovieSession::Outcome MovieSession::CloneFrames(std::int32_t first, std::int32_t count, std::int32_t times)
{
    if (!FramesInMovie(first, std::int64_t{first} + count - 1)) return Outcome::Refused;
    // The product needs 64 bits: 100000 frames cloned 30000 times are 3000000000, more than a
    // 32-bit number holds. RoomFor then refuses it by the frame limit.
    if (times < 1 || !RoomFor(std::int64_t{count} * times)) return Outcome::Refused;
    // Cannot overflow: the source ends within the movie and RoomFor found space for at least one
    // more frame, so the frame after it is still within the limit.
    const std::int32_t after = first + count;
    // The copies follow their source unless it ends with a short last record, which has to stay
    // last. Cloning frames 2 to 3 of a 3-frame movie with a short third gives `after` 4 and `into`
    // 3. No test against OffsetOf(1) is needed, as `after` is at least 2 here.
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
    // DeletionOf copies the notes on these frames out of Markers(), which is why the markers were
    // brought up to date just above.
    return Apply(DeletionOf(first, count), MovieMessages::DeleteFramesDescription(first, count));
}

MovieSession::Outcome MovieSession::Truncate(std::int32_t frames)
{
    // Zero is allowed and removes every frame; only a negative length has no meaning.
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
    // In a movie of 500 frames, truncating to 300 removes 200 from frame 301 on. Truncating to 800
    // removes 0, and `first` is 501, not 801, because `afterLast` caps it.
    const auto first = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{frames} + 1, afterLast));
    FollowMarkersFile();
    if (!MarkersReadable()) return Outcome::Refused;
    return Apply(DeletionOf(first, removed), MovieMessages::TruncateDescription(frames));
}

bool MovieSession::WholeRecords()
{
    // True only when the file ends exactly where the record after the last would start. The shifts
    // of ticked bytes ask this, as they cannot go around a short record the way InsertFrames and
    // CloneFrames do.
    if (m_identity.Value().size == OffsetOf(std::int64_t{m_frameCount} + 1)) return true;
    m_prompter.ShowMessage(MovieMessages::kTickedBytesTitle, MovieMessages::kShortLastRecordText);
    return false;
}

MovieSession::Outcome MovieSession::InsertFramesForBytes(std::int64_t at, std::int32_t count,
                                                         const ByteSelection& bytes)
{
    // The same rule as in InsertFrames: a frame of the movie, or one past the last to append.
    if ((at < 1 || at != std::int64_t{m_frameCount} + 1) && !FramesInMovie(at, at)) return Outcome::Refused;
    // With a short last record refused here, `at` needs no step back before it and is used as
    // given.
    if (!RoomFor(count) || !WholeRecords()) return Outcome::Refused;
    const auto frame = static_cast<std::int32_t>(at);
    return Apply(ByteShift::Insert(bytes, frame, count, m_frameCount),
                 MovieMessages::InsertForBytesDescription(
                     frame, count, MovieMessages::TickedPlayersText(bytes, m_threePlayer)));
}

MovieSession::Outcome MovieSession::CloneFramesForBytes(std::int32_t first, std::int32_t count,
                                                        const ByteSelection& bytes)
{
    if (!FramesInMovie(first, std::int64_t{first} + count - 1)) return Outcome::Refused;
    // Room for `count` alone is enough, since this clone makes a single copy and has no `times`.
    if (!RoomFor(count) || !WholeRecords()) return Outcome::Refused;
    return Apply(ByteShift::Clone(bytes, first, count, m_frameCount),
                 MovieMessages::CloneForBytesDescription(
                     first, count, MovieMessages::TickedPlayersText(bytes, m_threePlayer)));
}

MovieSession::Outcome MovieSession::DeleteFramesForBytes(std::int32_t first, std::int32_t count,
                                                         const ByteSelection& bytes)
{
    if (!FramesInMovie(first, std::int64_t{first} + count - 1) || !WholeRecords()) return Outcome::Refused;
    return Apply(ByteShift::Delete(bytes, first, count, m_frameCount),
                 MovieMessages::DeleteForBytesDescription(
                     first, count, MovieMessages::TickedPlayersText(bytes, m_threePlayer)));
}

// Insert mode adds frames before `first` or at the end; the other modes write over frames that
// must already exist. Nothing is written until Apply, so a refusal or a failed PasteFrames::Make
// leaves the movie as it was.
MovieSession::Outcome MovieSession::Paste(std::int32_t first, std::int32_t duration, PasteMode mode,
                                          std::shared_ptr<const ClipSource> clip,
                                          const ByteSelection& selection)
{
    // Asked before the lengths, because a given duration would otherwise let a clip without frames
    // through.
    if (clip->Frames() == 0) {
        m_prompter.ShowMessage(MovieMessages::kPasteTitle, ClipMessages::kEmptyClipText);
        return Outcome::Refused;
    }
    // A duration of 0 or less means the clip's own length: a clip of 50 frames pasted over from
    // frame 900 covers 900 to 949.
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
    // The placement and `fields` are read from the clip now, because `clip` is moved into
    // PasteFrames::Make below and must not be used after that.
    const ClipPlacement placement(clip->Shape(), m_threePlayer, selection);
    const int fields = clip->Shape().fields;
    const auto frameCount = static_cast<std::int32_t>(count);
    const Result<MovieChange> change = PasteFrames::Make(at, frameCount, mode, std::move(clip), placement);
    if (!change) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(change.Error()));
        return Outcome::Failed;
    }
    const Outcome outcome = Apply(change.Value(), MovieMessages::PasteDescription(mode, at, frameCount));
    // What did not fit is told only once the paste is in the movie; after a refusal, Cancel or
    // failure it would describe something that did not happen.
    if (outcome != Outcome::Done) return outcome;
    for (const std::string& text :
         MovieMessages::PasteLeftOutTexts(fields, placement.FieldsPlaced(), placement.PlayersInFormat(),
                                          placement.PlayersTicked(), placement.ExtraButtonsLeftOut()))
        m_prompter.ShowMessage(MovieMessages::kPasteTitle, text);
    return outcome;
}

// The common way in for edits that build a MovieChange. StillTheSameFile comes first because it
// may also renew the identity whose size StepOf records. The markers file is followed next, so
// that the change works from the notes as they are now, and an unreadable one stops only changes
// that may alter markers.
MovieSession::Outcome MovieSession::Apply(const MovieChange& change, const std::string& description)
{
    if (!m_opening.StillTheSameFile()) return Outcome::Refused;
    FollowMarkersFile();
    if (change->MayChangeMarkers() && !MarkersReadable()) return Outcome::Refused;
    return MakeChange(StepOf(change, description));
}

// Judges by the last reading, so callers run FollowMarkersFile first. It shows the message itself.
bool MovieSession::MarkersReadable()
{
    if (m_markers.ReadFailure() == 0) return true;
    m_prompter.ShowMessage(MessageTitles::kFileIoError,
                           MarkerMessages::NotReadText(m_markers.Name(), m_markers.ReadFailure()));
    return false;
}

// Touches no file. The identity's size becomes the step's length before the change, and recovery
// and FollowFile work out frame counts from it, so the identity must be current when this is
// called.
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
    if (!m_opening.StillTheSameFile()) return FormatOutcome::Declined;
    if (!m_prompter.AskYesNo(MovieMessages::kWarningTitle, FormatWarningText(to3Player),
                             Prompter::Default::Yes))
        return FormatOutcome::Declined;

    // Read after the question, so that the new flag is built from the byte the file holds now and
    // not from m_threePlayer.
    const Result<std::uint8_t> flag = m_movie.ReadFormatByte();
    if (!flag) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(flag.Error()));
        Close();
        return FormatOutcome::Failed;
    }
    const std::optional<std::uint8_t> changed = SwitchedFlag(flag.Value(), to3Player);
    // No step is made when there is nothing to switch, so the history does not fill with changes
    // that do nothing.
    if (!changed) return FormatOutcome::AlreadyInFormat;
    // Report closes the movie when writing the flag fails, so m_open tells that apart from a
    // change that was refused or cancelled and left the movie open.
    if (MakeChange(StepOf(FlagChange::Make(flag.Value(), *changed),
                          MovieMessages::FormatDescription(to3Player))) != Outcome::Done)
        return m_open ? FormatOutcome::Declined : FormatOutcome::Failed;
    return FormatOutcome::Switched;
}

// Asks with No as the default. A change that shifts frames gets the stronger warning, because a
// crash during it could damage the movie.
bool MovieSession::GoOnWithoutUndo(const HistoryStep& step, int code)
{
    std::string question = MovieMessages::CannotKeepForUndoText(code);
    // What old bytes take in the history is known only once they are packed.
    if (code == FileErrorCodes::FileTooLarge)
        question = step.change->Metrics().Shifts() ? MovieMessages::kTooLargeShiftText
                                                   : MovieMessages::kTooLargeForUndoText;
    return m_prompter.AskYesNo(MovieMessages::kWarningTitle, question, Prompter::Default::No);
}

// Either the step is kept in the history and then made through m_writer.Go, where a stop can be
// put back, or the user agrees to go without undo and it is made by MakeUnkept. Callers have just
// checked the file with StillTheSameFile.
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
    // Null when no marker moves. It points into `markers`, which therefore has to live until the
    // writer and Settle are done.
    const MarkerSides* sides = markers.Value() ? &*markers.Value() : nullptr;
    StepMeter meter(m_progress);
    bool kept = false;
    // A history that already failed is not tried again: the question comes at once, before any
    // progress is begun, and `kept` stays false.
    if (m_opening.HistoryFailure() != 0) {
        if (!GoOnWithoutUndo(step, m_opening.HistoryFailure())) return Outcome::Refused;
    } else {
        // One progress covers both parts, first saving the step and then writing the movie: 100
        // bytes to keep and 300 to write make a total of 400.
        meter.Begin(step.description, step.KeptSize() + afterBytes, true);
        Status saved = m_writer.Keep(step, sides, meter);
        // The history can make room only by dropping bookmarked steps, which needs consent. No
        // refuses the change with the movie untouched.
        if (!saved && saved.Error() == HistoryStore::kBookmarkedStepsNeeded) {
            meter.End();
            if (!m_prompter.AskYesNo(BookmarkMessages::kTitle, BookmarkMessages::kDropsBookmarkedText,
                                     Prompter::Default::No))
                return Outcome::Refused;
            // Has to come before the second Keep, which would otherwise stop for the same reason.
            // The progress begins anew because Keep starts over; if it fails again, the question
            // about going on without undo follows.
            m_history.AllowDroppingBookmarked();
            meter.Begin(step.description, step.KeptSize() + afterBytes, true);
            saved = m_writer.Keep(step, sides, meter);
        }
        // Cancelled while still saving: the movie has not been written, so there is nothing to
        // settle or to tell the observers.
        if (!saved && saved.Error() == kCancelled) return Report(saved, step, ChangeCause::Made);
        kept = saved.Ok();
        if (!kept) {
            meter.End();
            if (!GoOnWithoutUndo(step, saved.Error())) return Outcome::Refused;
        }
    }
    if (kept) {
        // Applied() is read after Keep: the kept step is not counted as applied yet, so it stands
        // at that index in the line.
        const Outcome outcome =
            Settle(step, ChangeCause::Made,
                   m_writer.Go(m_history.Applied(), ChangeCause::Made, sides, m_markers.Path(), meter), sides,
                   words);
        // Steps the limit dropped are gone whatever became of the change.
        if (const DroppedSteps dropped = m_history.Dropped(); dropped.Branches() > 0) {
            meter.End();
            m_prompter.ShowMessage(MovieMessages::kHistoryTitle,
                                   MovieMessages::BranchesDroppedText(dropped.Branches(), dropped.steps));
        }
        meter.End();
        SayLostBookmarks();
        return outcome;
    }

    meter.Begin(step.description, afterBytes, false);
    const Status written = m_writer.MakeUnkept(step, meter);
    // Steps before a change the history does not hold could no longer be
    // taken back in order.
    const std::size_t steps = m_history.Steps().size();
    // `steps` is counted before Clear empties the list, and a Clear that fails tells of no
    // forgotten steps.
    const std::size_t forgotten = m_history.Clear(m_identity.Value()) ? steps : 0;
    // The writer was not given the markers on this path, so the session replaces them itself.
    if (sides) {
        m_markers.Replace(sides->after);
        NotifyMarkers();
    }
    // With no old bytes kept there is no way back, so the After side is followed even when the
    // write failed. The format is taken over only from a write that succeeded.
    FollowFile(step, StepSide::After, written.Ok());
    NotifyChanged(step, ChangeCause::Made, true);
    NotifyHistory();
    if (forgotten > 0) {
        meter.End();
        m_prompter.ShowMessage(MovieMessages::kHistoryTitle, MovieMessages::StepsForgottenText(forgotten));
    }
    meter.End();
    SayLostBookmarks();
    // Comes last because it may close the movie, and the observers should hear of the change
    // before they hear of the closing.
    return Report(written, step, ChangeCause::Made);
}

// Brings the session in line with what the writer achieved, for a new change, an undo or a redo
// alike. `outcome.side` is the side the movie ended on, so after a change that was put back the
// markers, frame count and format follow the old state again.
MovieSession::Outcome MovieSession::Settle(const HistoryStep& step, ChangeCause cause,
                                           const StepWriter::Outcome& outcome, const MarkerSides* markers,
                                           Words words)
{
    // The reload may find a failure of its own, or none. A failure the writer reported is set
    // after it and so has the last word.
    if (outcome.finishFailed) m_opening.ReloadHistory();
    if (outcome.historyFailure != 0) m_opening.HistoryFailed(outcome.historyFailure);
    if (markers) TakeMarkers(markers->On(outcome.side));
    FollowFile(step, outcome.side, outcome.written.Ok());
    NotifyChanged(step, cause, outcome.reached);
    NotifyHistory();
    // Left until the state is taken over and the observers are told, since Report may call Close.
    return Report(outcome.written, step, cause, outcome.syncFailed && words == Words::SayWhatWasMade,
                  outcome.markersFailed);
}

void MovieSession::FollowFile(const HistoryStep& step, StepSide side, bool whole)
{
    // The real file length decides when it is known. If the identity could not be read after the
    // write, the length is worked out from the step's side instead, so the count is still right
    // for the side reached.
    m_frameCount = MovieFile::ChangedFrameCountOfLength(
        m_identity.Unknown() ? (side == StepSide::After ? step.LengthAfter() : step.lengthBefore)
                             : m_identity.Value().size);
    const std::optional<std::uint8_t> flag = step.change->FlagOn(side == StepSide::After);
    // Changes that carry no flag leave the format alone, and so does a write that failed, as the
    // byte in the file is then uncertain.
    if (whole && flag) m_threePlayer = (*flag & MovieFile::ThreePlayerBit) != 0;
}

// Turns the writer's status into one message and an Outcome. The order of the tests matters:
// Cancel is not an error, and a failed markers file is named as such before the texts about the
// movie itself.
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
    // Only a format switch being made closes the movie. A failed undo or redo of one gets the
    // ordinary text below and leaves it open.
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

// Applied() counts the steps in effect, so the last one made stands just before it and the next to
// redo right at it: with 5 steps and 3 applied, undo takes index 2 and redo index 3. The pointer
// leads into the history's own list and must not be held across a change.
const HistoryStep* MovieSession::UndoStep() const
{
    if (!m_open || m_opening.HistoryFailure() != 0 || m_history.Applied() == 0) return nullptr;
    return &m_history.Steps()[m_history.Applied() - 1];
}

const HistoryStep* MovieSession::RedoStep() const
{
    if (!m_open || m_opening.HistoryFailure() != 0 || m_history.Applied() >= m_history.Steps().size())
        return nullptr;
    return &m_history.Steps()[m_history.Applied()];
}

// The gate for the history queries below: with no movie open or an unusable history it returns a
// shared empty list, and they test that list for emptiness instead of repeating the conditions.
const std::vector<HistoryStep>& MovieSession::HistorySteps() const
{
    static const std::vector<HistoryStep> kNone;
    if (!m_open || m_opening.HistoryFailure() != 0) return kNone;
    return m_history.Steps();
}

std::size_t MovieSession::AppliedSteps() const
{
    return HistorySteps().empty() ? 0 : m_history.Applied();
}

MovieSession::Outcome MovieSession::Undo()
{
    // UndoStep is asked first, so an Undo with nothing to take back is refused silently, without
    // looking at the file.
    if (!UndoStep() || !m_opening.StillTheSameFile()) return Outcome::Refused;
    return Replay(m_history.Applied() - 1, true);
}

MovieSession::Outcome MovieSession::Redo()
{
    if (!RedoStep() || !m_opening.StillTheSameFile()) return Outcome::Refused;
    return Replay(m_history.Applied(), false);
}

std::uint64_t MovieSession::ReplayFrames(std::size_t index, bool undo) const
{
    const std::vector<HistoryStep>& steps = HistorySteps();
    return index < steps.size() ? ReplayFrames(steps[index], undo) : 0;
}

std::uint64_t MovieSession::ReplayFrames(const HistoryStep& step, bool undo) const
{
    // Ten frames overwritten in place are 10 records compared and 10 written; divided by the two
    // passes that gives 10. A region smaller than one record counts as 0 frames.
    return ReplayBytes(step, undo) / (kReplayPasses * MovieFile::FrameRecordSize);
}

const std::vector<HistoryStep>& MovieSession::AllHistorySteps() const
{
    // Tests the current line, so this too is empty whenever HistorySteps is, whatever the reason.
    return HistorySteps().empty() ? HistorySteps() : m_history.AllSteps();
}

const std::vector<StepLink>& MovieSession::HistoryLinks() const
{
    static const std::vector<StepLink> kNone;
    return HistorySteps().empty() ? kNone : m_history.Links();
}

// Answers 0 without usable steps. AddBookmark stores this number as the state its bookmark names.
std::uint64_t MovieSession::CurrentStep() const
{
    return HistorySteps().empty() ? 0 : m_history.Current();
}

const std::vector<std::size_t>& MovieSession::HistoryLine() const
{
    static const std::vector<std::size_t> kNone;
    return HistorySteps().empty() ? kNone : m_history.Line();
}

void MovieSession::HeadFor(std::uint64_t number)
{
    m_history.SetRoute(number);
}

// Writes another state of the history into `target`, starting from the movie as it is now. With
// `done` given the caller follows the progress; without it a progress of the session's own is
// shown.
Result<MarkerSet> MovieSession::WriteStateAt(std::uint64_t number, MovieFile& target, const ChunkDone& done)
{
    // While a change is unfinished, the movie's bytes may lie between two states, so no other
    // state can be worked out from them.
    if (!m_open || m_history.Pending() != Unfinished::None)
        return FileError{FileErrorCodes::FromErrno(EINVAL)};
    const Result<std::uint64_t> length = m_channels.Length(MovieFile::kChannel);
    if (!length) return FileError{length.Error()};
    if (done) return WriteHistoryState(m_movie, length.Value(), Markers(), m_history, number, target, done);
    // A long state shows its progress as every long change does: the copy of
    // the movie, then each side written; a Cancel leaves no file.
    std::uint64_t total = length.Value();
    // Undone steps write their before side and redone ones their after side. A movie of 1000
    // bytes, with 40 to undo and 60 to redo on the way, makes a total of 1100.
    const StepTree::Walk way = StepTree(m_history.Links()).WalkBetween(m_history.Current(), number);
    for (const std::size_t at : way.undone) total += m_history.AllSteps()[at].Region().beforeSize;
    for (const std::size_t at : way.redone) total += m_history.AllSteps()[at].Region().afterSize;
    StepMeter meter(m_progress, MovieMessages::StateWriteDescription(number), total, true);
    return WriteHistoryState(m_movie, length.Value(), Markers(), m_history, number, target, meter.Done());
}

MovieSession::Outcome MovieSession::Replay(std::size_t index, bool undo)
{
    // Copied, not referenced: Settle may reload the history, which would leave a reference into
    // its list dangling while the step is still needed for notices and messages.
    const HistoryStep step = m_history.Steps()[index];
    const ChangeCause cause = undo ? ChangeCause::Undone : ChangeCause::Redone;
    StepMeter meter(m_progress, step.description, ReplayBytes(step, undo), true, kReplayPasses);
    // The movie must be exactly as the step left it (or found it): another
    // program may have changed a byte without changing size or time.
    const Result<StepWriter::Sides> sides = m_writer.Compare(step, index, &meter);
    if (!sides) {
        // Nothing has been written during the compare, so a Cancel here only needs its message.
        if (sides.Error() == kCancelled) return Report(FileError{kCancelled}, step, cause);
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(sides.Error()));
        return Outcome::Refused;
    }
    // An undo needs the whole region as the step left it, a redo as the step found it. Writing
    // over anything else would mix two states.
    if (!(undo ? sides.Value().allAfter : sides.Value().allBefore)) {
        m_prompter.ShowMessage(MovieMessages::StepTitle(undo),
                               MovieMessages::NotAsLeftText(step.description, undo));
        return Outcome::Refused;
    }
    // Done after the compare, which can take long, so that MarkersOf starts from the notes as they
    // are just before the writing.
    FollowMarkersFile();
    if (step.change->MayChangeMarkers() && !MarkersReadable()) return Outcome::Refused;
    const Result<std::optional<MarkerSides>> markers =
        MarkersOf(step, index, undo ? StepSide::Before : StepSide::After);
    if (!markers) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(markers.Error()));
        return Outcome::Refused;
    }
    const MarkerSides* marked = markers.Value() ? &*markers.Value() : nullptr;
    // The history has to take the start of the replay before the movie's first byte changes. If it
    // cannot, the replay is refused with the movie as it was.
    if (Status started = m_writer.StartReplay(undo, marked); !started) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::WriteFailureText(started.Error()));
        return Outcome::Refused;
    }
    return Settle(step, cause, m_writer.Go(index, cause, marked, m_markers.Path(), meter), marked);
}

// Does not check `first` against the frame count; the caller chooses the range.
Result<std::size_t> MovieSession::ReadRecords(std::int32_t first, std::span<std::uint8_t> into)
{
    return m_movie.Read(static_cast<std::uint64_t>(MovieFile::FrameOffset(first)), into);
}

void MovieSession::FollowMarkersFile()
{
    // Picks up what another program wrote to the markers file and tells the observers only when
    // FollowFile says so.
    if (m_open && m_markers.FollowFile()) NotifyMarkers();
}

MovieSession::Outcome MovieSession::SetMarker(std::int32_t frame, const std::string& note)
{
    FollowMarkersFile();
    if (!FramesInMovie(frame, frame) || !MarkersReadable() || !m_markers.MayChange()) return Outcome::Refused;
    // Points into the marker set, which Apply may replace when it follows the file again. The old
    // note is therefore copied into the change before Apply runs.
    const std::string* before = Markers().Find(frame);
    std::string after = MarkerSet::OneLine(note);
    // Compared in its one-line form, as it would be stored, so setting the same note again counts
    // as done without adding a step.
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
    // The frame is not tested against the movie's length: what counts is whether a marker stands
    // there, so one beyond the last frame can be removed too.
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
    // A copy of the markers is shifted as the deletion would shift them, and `removed` then keeps
    // only what Shift hands back, the markers on the deleted frames. They travel in the change so
    // that an undo can restore them; without any, a plain deletion is enough.
    removed = removed.Shift(metrics);
    if (removed.Empty()) return MovieChange(std::make_shared<plix::DeleteFrames>(first, count));
    return MovieChange(std::make_shared<DeleteMarkedFrames>(first, count, removed));
}

// Works out the markers on both sides of a step, starting from the present ones and going towards
// `to`. An empty optional means no marker moves and none need writing. `index` is the step's place
// in the line for a replay, and absent for a new change, which still holds its added bytes itself.
Result<std::optional<MarkerSides>> MovieSession::MarkersOf(const HistoryStep& step,
                                                           std::optional<std::size_t> index, StepSide to)
{
    using None = std::optional<MarkerSides>;
    const ChangeKind& kind = step.change.Kind();
    // A markers file that could not be read is left as it is: nothing moves.
    if (!m_markers.Writable() || !kind.MayChangeMarkers()) return None{};
    const MarkerSet& from = Markers();
    const ChangeMetrics metrics = to == StepSide::After ? kind.Metrics() : kind.Metrics().Reversed();
    // Spares reading the added bytes when the shift touches no marker and the change does not
    // carry markers of its own.
    if (!kind.MarkersNeedAdded() && !from.ShiftTouches(metrics)) return None{};
    std::vector<std::uint8_t> added;
    if (kind.MarkersNeedAdded()) {
        added.resize(static_cast<std::size_t>(kind.AddedSize()));
        if (index) {
            // `index` counts along the current line; Line() turns it into the number under which
            // the history holds the step.
            Result<std::vector<std::uint8_t>> kept = KeptAddedBytes(m_history, m_history.Line()[*index]);
            if (!kept) return FileError{kept.Error()};
            added = std::move(kept.Value());
        } else if (Status read = kind.ReadAdded(0, added); !read) {
            return FileError{read.Error()};
        }
    }
    MarkerSet other =
        to == StepSide::After ? kind.MarkersAfter(added, from) : kind.MarkersBefore(added, from);
    if (other == from) return None{};
    // The present markers are the before side when going forward and the after side when going
    // back, so the pair has the same order in both directions.
    if (to == StepSide::After) return None{MarkerSides{from, std::move(other)}};
    return None{MarkerSides{std::move(other), from}};
}

void MovieSession::TakeMarkers(MarkerSet markers)
{
    // Compared before Took replaces the set; afterwards the two would be equal and no observer
    // would be told.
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
    const bool undone = cause == ChangeCause::Undone;
    const ChangeMetrics metrics = step.change->Metrics();
    std::vector<ChangeMetrics> parts = step.change->PartMetrics();
    if (undone) {
        // An undo takes the last part back first, so both the order and each part are reversed:
        // parts A, B are told as B reversed, then A reversed.
        std::ranges::reverse(parts);
        for (ChangeMetrics& part : parts) part = part.Reversed();
    }
    // The notice refers to `step` without copying it, so an observer must not keep the notice
    // beyond the call.
    const ChangeNotice notice{cause, undone ? metrics.Reversed() : metrics, step, finished, std::move(parts)};
    for (MovieObserver* observer : m_observers) observer->MovieChanged(notice);
}

const std::vector<Bookmark>& MovieSession::Bookmarks() const
{
    static const std::vector<Bookmark> kNone;
    return m_opening.HistoryFailure() != 0 ? kNone : m_history.Bookmarks();
}

bool MovieSession::AddBookmark(const std::string& name)
{
    if (!BookmarkNameFree(name)) return false;
    return BookmarksWritten(m_history.AddBookmark({name, CurrentStep(), m_clock()}));
}

bool MovieSession::RenameBookmark(const std::string& name, const std::string& newName)
{
    if (!BookmarkedStep(name)) return false;
    // The present name is passed along so that renaming a bookmark to its own name is not refused
    // as taken.
    if (!BookmarkNameFree(newName, name)) return false;
    return BookmarksWritten(m_history.RenameBookmark(name, newName));
}

bool MovieSession::RemoveBookmark(const std::string& name)
{
    if (!BookmarkedStep(name)) return false;
    return BookmarksWritten(m_history.RemoveBookmark(name));
}

// Besides looking the name up, tells the user when there is no such bookmark, so renaming and
// removing need no message of their own.
std::optional<std::uint64_t> MovieSession::BookmarkedStep(const std::string& name)
{
    const std::optional<std::uint64_t> step = Bookmarks::StepOf(Bookmarks(), name);
    if (!step) m_prompter.ShowMessage(BookmarkMessages::kTitle, BookmarkMessages::NoSuchBookmarkText(name));
    return step;
}

bool MovieSession::BookmarkNameFree(const std::string& name, const std::string& current)
{
    // The history is asked about first: without a usable one no name would help, and that reason
    // is the one to show.
    const char* problem = !m_open || m_opening.HistoryFailure() != 0 ? BookmarkMessages::kNoHistoryText
                          : !Bookmarks::NameAllowed(name)            ? BookmarkMessages::kNameNotAllowedText
                                                                     : nullptr;
    if (problem) {
        m_prompter.ShowMessage(BookmarkMessages::kTitle, problem);
        return false;
    }
    if (name != current && Bookmarks::StepOf(Bookmarks(), name)) {
        m_prompter.ShowMessage(BookmarkMessages::kTitle, BookmarkMessages::NameTakenText(name));
        return false;
    }
    return true;
}

bool MovieSession::BookmarksWritten(const Status& written)
{
    if (!written) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError,
                               BookmarkMessages::NotWrittenText(written.Error()));
        return false;
    }
    // Observers hear of bookmark changes through HistoryChanged, as there is no notice just for
    // them.
    NotifyHistory();
    return true;
}

// Called after opening and at the end of a change, once the progress has ended, since dropping
// steps can take their bookmarks along.
void MovieSession::SayLostBookmarks()
{
    const std::vector<Bookmark> lost = m_history.TakeLostBookmarks();
    if (!lost.empty()) m_prompter.ShowMessage(BookmarkMessages::kTitle, BookmarkMessages::LostText(lost));
}

void MovieSession::NotifyHistory()
{
    for (MovieObserver* observer : m_observers) observer->HistoryChanged();
}

}  // namespace plix
