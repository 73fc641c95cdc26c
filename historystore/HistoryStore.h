#pragma once

#include "changes/HistoryStep.h"
#include "fileio/FileIdentity.h"
#include "fileio/Result.h"
#include "history/HistoryIndex.h"
#include "historystore/Bookmarks.h"
#include "historystore/KeptHistory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plix {

class FileChannels;

// The undo history of one movie at a time, kept durably in the movie's
// state folder (MovieStateFolder) under a base folder: the undo and redo
// state and its limits, over the index slots and data files. Every file
// operation goes through the channels, so the fault seam reaches it:
// channel 4 for the index, channel 5 for a step's old bytes (held open
// between StartStep and SealStep, and by ReadOld until the next other call).
//
// Every failing call returns its file error code and leaves the history on
// disk as it was before the call or as the call makes it, and the store
// saying what its files say: normally as before; only when an index write
// reached its file and could be neither synced nor taken back does the store
// hold the new state (so after a failure, Pending() tells). A call the
// state does not allow fails with 108 and changes nothing.
class HistoryStore {
public:
    // What the steps' data files may take on disk together.
    static constexpr std::uint64_t kDefaultLimitBytes = std::uint64_t{256} << 20;
    // The channels the store reads and writes its files on.
    static constexpr int kIndexChannel = 4;
    static constexpr int kDataChannel = 5;
    // Bounds that keep the index small whatever the steps' sizes; beyond
    // kMaxSteps the oldest steps are dropped as for the byte limit.
    static constexpr std::size_t kMaxSteps = HistoryIndex::kMaxSteps;
    static constexpr std::size_t kMaxDescriptionBytes = HistoryIndex::kMaxDescriptionBytes;

    // `base` holds the movies' state folders (MovieStateFolder::DefaultBase()).
    // `maxSteps` (at most kMaxSteps) only differs in tests that want the
    // step bound reached quickly.
    HistoryStore(FileChannels& channels, std::string base, std::uint64_t limitBytes = kDefaultLimitBytes,
                 std::size_t maxSteps = kMaxSteps);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Why steps were moved away (DamagedHistory) while attaching.
    enum class SetAside {
        Damaged,           // the index or a step the rest needs does not read; the store starts empty
        ChangedElsewhere,  // the movie is not as the last step left it; the store starts empty
        DamagedSteps,      // steps past a damaged data file; the store holds the rest
    };
    struct AttachReport {
        std::optional<SetAside> setAside;  // nothing when nothing was moved
    };
    // Reads the history kept for the movie `now` (and checks every step's
    // old bytes). One recorded for another state of the file (changed
    // elsewhere while closed) with nothing unfinished is set aside whole; so
    // is one whose index does not read. A step whose data file does not read
    // costs only the steps that cannot be reached from the movie's state
    // without passing it: they are set aside, with the index as it was, and
    // the rest stays (unless that is none, or the unfinished step is among
    // them, which then needs the whole history set aside). A failure to read
    // or to move leaves the store detached. Data files no index slot names
    // (left by a stop mid-change) are removed.
    Result<AttachReport> Attach(const FileIdentity& now);
    // Reads the history as Attach does for a store that only looks (the
    // movie may be held and changed by another program): nothing on disk is
    // removed, moved or written, and nothing is reported. What Attach would
    // set aside is left where it is for it; the store holds what Attach
    // would keep.
    Result<AttachReport> Look(const FileIdentity& now);
    // Whether the index on disk still holds the record read when attached or
    // looked: no change, undo or redo began or ended since. The write-ahead
    // records each before the movie changes, so frames read between the two
    // reads of an unchanged history are no change's half.
    Result<bool> UnchangedOnDisk();
    void Detach();
    bool Attached() const;

    // The history is a tree: a change made while steps are undone starts a
    // new branch, and the undone steps stay on theirs. Every step has a
    // number for good (StepLink), the order it was made in.
    // The current branch: from the oldest state kept to the movie's step
    // (or the one under way), then on as Redo goes (the branch last taken,
    // or toward the route). Steps [0, Applied()) can be undone, newest
    // last; [Applied(), size) redone. Undo, Redo and ReadOld count on it.
    const std::vector<HistoryStep>& Steps() const;
    std::size_t Applied() const;
    Unfinished Pending() const;
    // Whether the step being applied was made before (a redo), not a new change.
    bool Redoing() const;
    // Every step kept, in the order made, and where each sits in the tree.
    const std::vector<HistoryStep>& AllSteps() const;
    const std::vector<StepLink>& Links() const;
    // The number of the step the movie is at; 0 for the oldest state kept.
    std::uint64_t Current() const;
    // Where each step of Steps() is in AllSteps().
    const std::vector<std::size_t>& Line() const;
    // Makes Redo head for step `number` while it lies ahead of the movie's
    // step, rather than along the branch last taken (0: along it again).
    // Only the walk to another branch needs it; nothing is written.
    void SetRoute(std::uint64_t number);
    // What the last SealStep dropped to keep within the limits.
    DroppedSteps Dropped() const;

    // Bookmarks: names for states of the tree, in the order made, kept in a
    // file of their own beside the index (replaced whole, on the index's
    // channel), read when attached or looked. One whose step is no longer
    // kept is removed, whatever dropped it, and waits in LostBookmarks.
    const std::vector<Bookmark>& Bookmarks() const;
    // Each fails with 108 when the name is not allowed (Bookmarks::NameAllowed)
    // or taken, none is named `name`, the step is not kept, or a step is under way.
    Status AddBookmark(const Bookmark& bookmark);
    Status RenameBookmark(const std::string& name, const std::string& newName);
    Status RemoveBookmark(const std::string& name);
    // The bookmarks removed since last asked because their step went.
    std::vector<Bookmark> TakeLostBookmarks();
    // The steps bookmarked states need go only after everything else, and
    // only when allowed: the next SealStep that would drop one fails with
    // kBookmarkedStepsNeeded and nothing of the step stays, unless this was
    // called since the last SealStep.
    static constexpr int kBookmarkedStepsNeeded = -3;
    void AllowDroppingBookmarked();

    // Write-ahead of a new change, made after the movie's step: drops as
    // many steps as the limits need (KeptHistory::DropForRoom: first those
    // off the path to the movie's step visited least recently, leaf first,
    // then the oldest of the path), then takes `step`'s old bytes through
    // AppendOld, and SealStep makes them durable with the step recorded as
    // Applying. Only after SealStep succeeded may the movie change. The
    // drops take effect with SealStep, in the same index write. AppendOld
    // takes any chunk sizes adding up to step.oldSize exactly; a failure of
    // either abandons the step (StartStep again to retry). The limit counts
    // what the steps' data files take, packed: once this step's would pass
    // it, AppendOld or SealStep fails with FileErrorCodes::FileTooLarge
    // (104) and nothing of the step stays. A change with added bytes
    // (ChangeKind::AddedSize) has them appended after its old bytes, adding
    // up to step.KeptSize().
    Status StartStep(const HistoryStep& step);
    Status AppendOld(std::span<const std::uint8_t> bytes);
    // The movie's companion file (its markers) on both sides of a step that
    // changes it: kept in a data file of its own, named by the same index
    // write that says the step is under way, and dropped when it is settled.
    struct CompanionBytes {
        std::string before;
        std::string after;
    };
    Status SealStep(const CompanionBytes* companion = nullptr);
    // Gives up the step under way (its old bytes could not all be read, or
    // the person stopped it); nothing of it stays.
    void AbandonStep();

    // The old bytes of step `index`, `at` bytes from its oldOffset; checked
    // against the step's checksum when the store attaches or seals. Fewer
    // than into.size() only at the step's end; 1074 when they were damaged
    // since.
    Result<std::size_t> ReadOld(std::size_t index, std::uint64_t at, std::span<std::uint8_t> into);
    // The same of the step's added bytes, `at` bytes from their start.
    Result<std::size_t> ReadAdded(std::size_t index, std::uint64_t at, std::span<std::uint8_t> into);
    // The same two of AllSteps()[position], on any branch: what rebuilds a
    // state the movie is not at without going there.
    Result<std::size_t> ReadOldOf(std::size_t position, std::uint64_t at, std::span<std::uint8_t> into);
    Result<std::size_t> ReadAddedOf(std::size_t position, std::uint64_t at, std::span<std::uint8_t> into);

    // Undo and redo are recorded as Reverting / Applying before the movie
    // changes, with the companion's sides (before: as the step left it).
    Status StartUndo(const CompanionBytes* companion = nullptr);
    Status StartRedo(const CompanionBytes* companion = nullptr);
    // The companion's sides recorded with the step under way; none when it
    // does not change the companion or nothing is under way. 1074 when its
    // file was damaged since it was checked.
    Result<std::optional<CompanionBytes>> PendingCompanion();
    // The change, undo or redo under way has reached the movie and was
    // synced (or failed half-way: it stays a step to undo); `after` is the
    // movie's identity now. With nothing under way it only records `after`.
    Status Finish(const FileIdentity& after);

    // Recovery of an unfinished change found by Attach: `restored` when the
    // movie was put back as it was before the interrupted change or undo (a
    // change then stays as a redo step, an undo leaves its step undoable);
    // otherwise the interrupted step and every step after it are dropped (a
    // new change never made gives back its number).
    Status Resolve(bool restored, const FileIdentity& after);

    // Forgets every step (a change was made that the history could not keep).
    Status Clear(const FileIdentity& after);

private:
    // Kept bytes [at, end) of the data file of AllSteps()[position], as far as they fit.
    Result<std::size_t> ReadKept(std::size_t position, std::uint64_t at, std::uint64_t end,
                                 std::span<std::uint8_t> into);

    struct State;
    // Starts an undo or redo (`pending`).
    Status StartReplay(Unfinished pending, const CompanionBytes* companion);
    // Reads the bookmarks file, leaving out those whose step is not kept.
    Status ReadBookmarks();
    // Writes `bookmarks` whole and holds them.
    Status WriteBookmarks(std::vector<Bookmark> bookmarks);
    // Attach, or Look when not `tidy`.
    Result<AttachReport> Read(const FileIdentity& now, bool tidy);
    FileChannels& m_channels;
    std::string m_base;
    std::uint64_t m_limitBytes;
    std::size_t m_maxSteps;
    std::unique_ptr<State> m_state;
};

}  // namespace plix
