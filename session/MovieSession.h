#pragma once

#include "changes/ButtonCycle.h"
#include "changes/MovieChange.h"
#include "changes/PasteFrames.h"
#include "clip/ClipSource.h"
#include "fileio/FileIdentity.h"
#include "fileio/Result.h"
#include "history/MovieStateFolder.h"
#include "historystore/HistoryStore.h"
#include "markers/MarkerSet.h"
#include "markers/MovieMarkers.h"
#include "record/FrameBytes.h"
#include "record/MovieFile.h"
#include "record/RecordEdit.h"
#include "session/MovieIdentity.h"
#include "session/MovieOpening.h"
#include "session/StepWriter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plix {

class ChangeProgress;
class FileChannels;
class MovieObserver;
class Prompter;
enum class ChangeCause;

// The movie open on channel 1, from a successful open until Close: every
// check of opening it, every change made to it (each one a step of its undo
// history, written ahead so a crash loses nothing), and the notifications
// that the windows showing it follow. Questions and failures go through the
// prompter; nothing here knows a widget.
class MovieSession {
public:
    MovieSession(FileChannels& channels, Prompter& prompter,
                 std::string historyFolder = MovieStateFolder::DefaultBase(),
                 std::uint64_t historyLimit = HistoryStore::kDefaultLimitBytes);
    ~MovieSession();
    MovieSession(const MovieSession&) = delete;
    MovieSession& operator=(const MovieSession&) = delete;

    void Subscribe(MovieObserver& observer);
    void Unsubscribe(MovieObserver& observer);

    enum class OpenStep {
        Ready,    // checked; call EnterOpen next
        Refused,  // reported and channel 1 closed
    };
    // The file `path` was just acquired on channel 1. Checks it is a movie it
    // can edit, offers to repair a change a crash left unfinished, and reads
    // its frame count. After Ready the caller lays itself out, then calls
    // EnterOpen.
    OpenStep CheckAcquired(const std::string& path);
    // CheckAcquired for a run that only reads the movie, on channels that
    // only look (FileChannels::Reach::LookOnly), while another program may
    // hold it and be changing it: checks it is a movie and reads its history
    // as it stands, settling, repairing and writing nothing. After Ready,
    // EnterOpen. A run that reads only the input (a comparison) leaves the
    // markers unread: whether their file reads is not its business to say.
    enum class MarkersLooked { Read, Skipped };
    OpenStep CheckLookedAt(const std::string& path, MarkersLooked markers = MarkersLooked::Read);
    // Reads the format flag; on failure reports it, closes channel 1 and
    // returns false. Otherwise the movie is open and the observers hear so.
    bool EnterOpen();
    void Close();

    // Whether CheckAcquired asks about a change a crash left unfinished (a
    // window, with someone to answer) or refuses the movie, showing the
    // question's text, and writes nothing (a batch run). Asking is the default.
    void SetAskAboutUnfinished(bool ask) { m_opening.SetAskAboutUnfinished(ask); }
    // Whether it asks even when the movie is whole on one side of that
    // change, which it otherwise settles without a word (the batch tool's
    // recover: restoring then always puts the movie back as it was before).
    void SetAskWhenWhole(bool ask) { m_opening.SetAskWhenWhole(ask); }

    // Where long changes, undos and redos show how far they have come; none by default.
    void SetProgress(ChangeProgress* progress) { m_progress = progress; }
    // The same, for work a window does before a change (a header click's reading) or without one (a
    // search), so that it shows as one.
    ChangeProgress* Progress() const { return m_progress; }

    // What a new step records as the time it was made: milliseconds since
    // the epoch (UTC). The system clock by default; tests give their own.
    using StepClock = std::function<std::int64_t()>;
    void SetClock(StepClock clock) { m_clock = std::move(clock); }

    bool IsOpen() const { return m_open; }
    const std::string& Path() const { return m_opening.Path(); }
    // The frame count of the movie, current after every change; kept after
    // it is closed.
    std::int32_t FrameCount() const { return m_frameCount; }
    bool Is3Player() const { return m_threePlayer; }

    enum class Outcome {
        Done,
        Refused,    // reported or declined; nothing was written
        Failed,     // a write failed and was reported
        Cancelled,  // stopped by the person; the movie is as it was, and they were told
    };

    // Makes any change as one step called `description`, after the checks
    // every change shares (the file is still ours, the markers read); the
    // typed methods below check their frames first and come here.
    Outcome Apply(const MovieChange& change, const std::string& description);

    // Writes `bytes` over the selected input bytes of frames first..last
    // (what the window's Insert does).
    Outcome Overwrite(std::int32_t first, std::int32_t last, const FrameBytes& bytes,
                      const ByteSelection& selection);
    // Any other change of frame records, as one step called `description`.
    Outcome Edit(const RecordEdit& edit, const std::string& description);
    // `pattern` into button `bit` of frames first..first + count - 1,
    // counted from `first`, as one step called `description`.
    Outcome Autofire(std::int32_t first, std::int32_t count, ButtonBit bit, const AutofirePattern& pattern,
                     const std::string& description);

    // The changes that move frames. Each checks its frames against the movie
    // and the frame limit first, and reports what it refuses.
    // `count` blank frames before frame `at` (FrameCount() + 1 appends; 64
    // bits, so that appending to the longest movie is refused for its length).
    Outcome InsertFrames(std::int64_t at, std::int32_t count);
    // `times` copies of frames first..first + count - 1 right after them.
    Outcome CloneFrames(std::int32_t first, std::int32_t count, std::int32_t times = 1);
    Outcome DeleteFrames(std::int32_t first, std::int32_t count);
    // Keeps the first `frames` frames.
    Outcome Truncate(std::int32_t frames);
    // The same three for the ticked `bytes` alone (ByteShift): their input
    // moves, every other byte and the markers stay; an insertion or clone
    // adds its frames at the end. Refused on a movie whose last record is
    // short.
    Outcome InsertFramesForBytes(std::int64_t at, std::int32_t count, const ByteSelection& bytes);
    Outcome CloneFramesForBytes(std::int32_t first, std::int32_t count, const ByteSelection& bytes);
    Outcome DeleteFramesForBytes(std::int32_t first, std::int32_t count, const ByteSelection& bytes);
    // The clip into the ticked bytes' players of `duration` frames from
    // frame `first` on (0: as many as the clip has; a shorter clip repeats),
    // or inserted before it; then says what of the clip found no place. The
    // clip is read a round at a time, and the change keeps it until it goes.
    Outcome Paste(std::int32_t first, std::int32_t duration, PasteMode mode,
                  std::shared_ptr<const ClipSource> clip, const ByteSelection& selection);

    // The movie's markers (none while its markers file could not be read).
    const MarkerSet& Markers() const { return m_markers.Markers(); }
    // Whether the markers file could not be read (it was reported, and is left alone).
    bool MarkersUnread() const { return m_markers.Unread(); }
    // Reads the markers file again when another program changed or removed
    // it since it was last read or written here (the person is told once);
    // every step that may change markers does this first.
    void FollowMarkersFile();
    // A marker at `frame` with `note` (made one line), a new one or a new
    // note there; and the marker there removed. Each is one step.
    Outcome SetMarker(std::int32_t frame, const std::string& note);
    Outcome RemoveMarker(std::int32_t frame);

    enum class FormatOutcome {
        Declined,         // refused or the user answered No; nothing written
        AlreadyInFormat,  // asked, but the file's flag already gave that format
        Switched,         // the file now has the format; observers heard so
        Failed,           // the failure was shown and channel 1 closed
    };
    // Switches the movie to the 3-player (`to3Player`) or 2-player format
    // after the warning.
    FormatOutcome SwitchFormat(bool to3Player);

    // The step Undo would take back, or Redo make again; null when none.
    const HistoryStep* UndoStep() const;
    const HistoryStep* RedoStep() const;
    Outcome Undo();
    Outcome Redo();

    // The open movie's history, oldest first: [0, AppliedSteps()) can be
    // undone, the rest redone. Empty while the history cannot be used.
    const std::vector<HistoryStep>& HistorySteps() const;
    std::size_t AppliedSteps() const;
    // The frames an undo (`undo`) or redo of HistorySteps()[index] reports
    // to the progress from its Begin to its end: each frame it goes over once.
    std::uint64_t ReplayFrames(std::size_t index, bool undo) const;
    std::uint64_t ReplayFrames(const HistoryStep& step, bool undo) const;

    // The history as a tree (HistoryStore): every step kept, in the order
    // made, with its place; the movie's step (0: the oldest state kept); where
    // HistorySteps() (the current branch) are among them. Empty while the
    // history cannot be used.
    const std::vector<HistoryStep>& AllHistorySteps() const;
    const std::vector<StepLink>& HistoryLinks() const;
    std::uint64_t CurrentStep() const;
    const std::vector<std::size_t>& HistoryLine() const;
    // Makes Redo head for step `number` (0: along the branch last taken
    // again); the walk to another branch turns onto it this way.
    void HeadFor(std::uint64_t number);
    // The movie as it is at step `number` of its history (any branch; 0: the
    // oldest state kept) written into `target`, an empty file on channels of
    // its own, and that state's markers (WriteHistoryState); the movie and
    // its history stay as they are. 108 for a number the history does not
    // hold or while a step is unfinished.
    Result<MarkerSet> WriteStateAt(std::uint64_t number, MovieFile& target, const ChunkDone& done = {});

    // Bookmarks (HistoryStore::Bookmarks): names for states of the history,
    // in the order made. Empty while the history cannot be used. Each call
    // that changes them shows what stops it and returns false; observers
    // hear HistoryChanged.
    const std::vector<Bookmark>& Bookmarks() const;
    // Names the state the movie is at now.
    bool AddBookmark(const std::string& name);
    bool RenameBookmark(const std::string& name, const std::string& newName);
    bool RemoveBookmark(const std::string& name);
    // The step of the bookmark named `name`: what every command given a
    // bookmark for a state uses; says so and gives none when there is none.
    std::optional<std::uint64_t> BookmarkedStep(const std::string& name);

    // Whether another program changed or replaced the open movie since this
    // program last wrote it (what the next change would refuse); asks and
    // says nothing.
    bool ChangedElsewhere() { return m_open && m_opening.ChangedElsewhere(); }
    // The step of HistorySteps() that a change, undo or redo under way, or
    // cut short, left unfinished; none when all are finished. Only a movie
    // looked at can have one: opening settles it.
    std::optional<std::size_t> UnfinishedStep() const
    {
        return m_open ? m_opening.UnfinishedStep() : std::nullopt;
    }
    // Looking: whether the movie holds what a finished change left, so its
    // frames may be shown: no change is being made by the program holding
    // it, and none cut short left it on neither side. Reports which when not.
    bool LooksFinished() { return m_opening.LooksFinished(); }
    // Looking: whether neither the movie nor its history changed since
    // CheckLookedAt, so the frames read since are no change's half; reports
    // that a change is being made when they did.
    bool UnchangedSinceLooked() { return m_opening.UnchangedSinceLooked(); }

    // Reads `into.size()` bytes of frame records from frame `first` on; bytes
    // past the end of the file read as 0. Returns how many came from the file.
    Result<std::size_t> ReadRecords(std::int32_t first, std::span<std::uint8_t> into);

private:
    // Whether frames first..last are all in the movie; reports them when not.
    bool FramesInMovie(std::int64_t first, std::int64_t last);
    // Whether the movie may grow by `frames` frames; reports the limit when not.
    bool RoomFor(std::int64_t frames);
    // Whether the movie ends in a whole record; reports it when not.
    bool WholeRecords();
    // Whether the markers file read, or failed to for the disk (reported).
    bool MarkersReadable();
    HistoryStep StepOf(const MovieChange& change, const std::string& description) const;
    // Asks whether to change the movie without keeping the step; `code` is
    // why it cannot be kept.
    bool GoOnWithoutUndo(const HistoryStep& step, int code);
    // How a change made although its last sync failed is told: that it was
    // made, or (the main window's Insert) as any failed write.
    enum class Words { SayWhatWasMade, AsInsert };
    Outcome MakeChange(const HistoryStep& step, Words words = Words::SayWhatWasMade);
    // Follows what the step writer left and says it.
    Outcome Settle(const HistoryStep& step, ChangeCause cause, const StepWriter::Outcome& outcome,
                   const MarkerSides* markers, Words words = Words::SayWhatWasMade);
    // Undoes (`undo`) or redoes step `index`.
    Outcome Replay(std::size_t index, bool undo);
    // The frame count the file's state now gives, and the format a step
    // written `whole` left on side `side`.
    void FollowFile(const HistoryStep& step, StepSide side, bool whole);
    Outcome Report(const Status& written, const HistoryStep& step, ChangeCause cause, bool syncFailed = false,
                   bool markersFailed = false);
    // The markers on both sides of `step` going to side `to`, worked out
    // from those now (its added bytes held by the history at `index`, or by
    // the change itself); none when they stay as they are.
    Result<std::optional<MarkerSides>> MarkersOf(const HistoryStep& step, std::optional<std::size_t> index,
                                                 StepSide to);
    void TakeMarkers(MarkerSet markers);
    // The deletion of frames first..first + count - 1, keeping any markers on them.
    MovieChange DeletionOf(std::int32_t first, std::int32_t count) const;
    // Whether a bookmark can be named `name` (as `newName` when it is
    // `current`'s); reports why not.
    bool BookmarkNameFree(const std::string& name, const std::string& current = {});
    // Reports a failure to write the bookmarks; true when none.
    bool BookmarksWritten(const Status& written);
    // Says which bookmarks went with their steps, if any did.
    void SayLostBookmarks();
    void NotifyChanged(const HistoryStep& step, ChangeCause cause, bool finished);
    void NotifyHistory();
    void NotifyMarkers();

    FileChannels& m_channels;
    Prompter& m_prompter;
    MovieFile m_movie;
    HistoryStore m_history;
    MovieIdentity m_identity;
    StepWriter m_writer;
    MovieOpening m_opening;
    MovieMarkers m_markers;
    std::vector<MovieObserver*> m_observers;

    bool m_open = false;
    std::int32_t m_frameCount = 0;
    bool m_threePlayer = true;
    ChangeProgress* m_progress = nullptr;
    StepClock m_clock;
};

}  // namespace plix
