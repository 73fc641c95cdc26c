#pragma once

#include "fileio/FileIdentity.h"
#include "fileio/Result.h"
#include "movie/MovieChange.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace plix {

class FileChannels;

// One change of a movie as its history keeps it: enough to take it back
// (the bytes its region held) and to make it again (the change).
struct HistoryStep {
    std::string description;  // "Insert into frames 10 to 14", "2-Player format"
    MovieChange change;
    std::uint64_t lengthBefore = 0;  // the movie file's length before the change
    std::uint64_t oldOffset = 0;     // where in the movie the kept old bytes start
    std::uint64_t oldSize = 0;       // how many old bytes are kept (those inside the file)

    ChangeRegion Region() const { return change->Region(lengthBefore); }
    std::uint64_t LengthAfter() const { return Region().LengthAfter(lengthBefore); }

    bool operator==(const HistoryStep&) const = default;
};

// What was going on when the program last stopped, if it stopped in the
// middle of a change.
enum class Unfinished {
    None,
    Applying,   // Steps()[Applied()] was being made (a new change or a redo)
    Reverting,  // Steps()[Applied() - 1] was being taken back (an undo)
};

// The undo history of one movie at a time, kept durably under a state folder
// (one subfolder per movie, keyed by device and inode). Every file operation
// goes through the channels, so the fault seam reaches it: channel 4 for the
// index, channel 5 for a step's old bytes (held open between StartStep and
// SealStep, and by ReadOld until the next other call).
//
// Every failing call returns its file error code and leaves the history on
// disk as it was before the call or as the call makes it, and the store
// saying what its files say: normally as before; only when an index write
// reached its file and could be neither synced nor taken back does the store
// hold the new state (so after a failure, Pending() tells). A call the
// state does not allow fails with 108 and changes nothing.
class HistoryStore {
public:
    static constexpr std::uint64_t kDefaultLimitBytes = std::uint64_t{256} << 20;
    // The channels the store reads and writes its files on.
    static constexpr int kIndexChannel = 4;
    static constexpr int kDataChannel = 5;
    // Bounds that keep the index small whatever the steps' sizes; beyond
    // kMaxSteps the oldest steps are dropped as for the byte limit.
    static constexpr std::size_t kMaxSteps = 1000;
    static constexpr std::size_t kMaxDescriptionBytes = 1024;

    // `maxSteps` (at most kMaxSteps) only differs in tests that want the
    // step bound reached quickly.
    HistoryStore(FileChannels& channels, std::string folder, std::uint64_t limitBytes = kDefaultLimitBytes,
                 std::size_t maxSteps = kMaxSteps);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // $XDG_STATE_HOME/plix-tindrel, or ~/.local/state/plix-tindrel when unset or not absolute.
    static std::string DefaultFolder();

    struct AttachReport {
        bool setAside = false;  // a damaged history was moved away; the store starts empty
    };
    // Reads the history kept for the movie `now` (and checks every step's
    // old bytes). One recorded for another state of the file (changed
    // elsewhere while closed) with nothing unfinished is dropped; a damaged
    // one is set aside and reported. A failure to read leaves it detached.
    Result<AttachReport> Attach(const FileIdentity& now);
    void Detach();
    bool Attached() const;

    const std::vector<HistoryStep>& Steps() const;
    // Steps [0, Applied()) can be undone, newest last; [Applied(), size) redone.
    std::size_t Applied() const;
    Unfinished Pending() const;

    // Whether a change keeping `oldSize` old bytes can be kept at all;
    // StartStep refuses one that does not with 104.
    bool Fits(std::uint64_t oldSize) const;

    // Write-ahead of a new change: drops the redo steps and as many of the
    // oldest steps as the limit needs, then takes `step`'s old bytes through
    // AppendOld, and SealStep makes them durable with the step recorded as
    // Applying. Only after SealStep succeeded may the movie change. The
    // drops take effect with SealStep, in the same index write. AppendOld
    // takes any chunk sizes adding up to step.oldSize exactly; a failure of
    // either abandons the step (StartStep again to retry).
    Status StartStep(const HistoryStep& step);
    Status AppendOld(std::span<const std::uint8_t> bytes);
    Status SealStep();
    // Gives up the step under way (its old bytes could not all be read, or
    // the person stopped it); nothing was recorded.
    void AbandonStep();
    // What StartStep fails with for a step the limit cannot hold.
    static int TooLargeCode();

    // The old bytes of step `index`, `at` bytes from its oldOffset; checked
    // against the step's checksum when the store attaches or seals. Fewer
    // than into.size() only at the step's end; 1074 when they were damaged
    // since.
    Result<std::size_t> ReadOld(std::size_t index, std::uint64_t at, std::span<std::uint8_t> into);

    // Undo and redo are recorded as Reverting / Applying before the movie changes.
    Status StartUndo();
    Status StartRedo();
    // The change, undo or redo under way has reached the movie and was
    // synced (or failed half-way: it stays a step to undo); `after` is the
    // movie's identity now. With nothing under way it only records `after`.
    Status Finish(const FileIdentity& after);

    // Recovery of an unfinished change found by Attach: `restored` when the
    // movie was put back as it was before the interrupted change or undo (a
    // change then stays as a redo step, an undo leaves its step undoable);
    // otherwise the interrupted step and the redo steps after it are dropped.
    Status Resolve(bool restored, const FileIdentity& after);

    // Forgets every step (a change was made that the history could not keep).
    Status Clear(const FileIdentity& after);

private:
    struct State;
    FileChannels& m_channels;
    std::string m_folder;
    std::uint64_t m_limitBytes;
    std::size_t m_maxSteps;
    std::unique_ptr<State> m_state;
};

}  // namespace plix
