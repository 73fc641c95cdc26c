/*
 * Rebuilds another state of the movie in a separate file. WriteHistoryState finds the walk from
 * the current step to the wanted one, copies the movie as it stands, then writes the kept side of
 * each step on the walk over the copy. The markers travel alongside, each step turning the set
 * left by the one before it. The target is synced last, and an error or a cancel on the way ends
 * the work with the target partly written.
 */
#include "session/HistoryState.h"

#include "changes/RegionWriter.h"
#include "fileio/FileErrorCodes.h"
#include "history/StepTree.h"
#include "historystore/HistoryStore.h"
#include "record/MovieFile.h"
#include "session/KeptStepSource.h"
#include "session/StepWriter.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace plix {
namespace {

Status Copy(MovieFile& movie, std::uint64_t length, MovieFile& target, const ChunkDone& done)
{
    // The buffer is no larger than the movie, and a length of 0 gives an empty buffer and skips
    // the loop.
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(kRegionChunkBytes, length)));
    for (std::uint64_t at = 0; at < length;) {
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - at));
        const std::span<std::uint8_t> chunk(buffer.data(), size);
        const Result<std::size_t> read = movie.Read(at, chunk);
        if (!read) return FileError{read.Error()};
        if (Status written = target.Write(at, chunk); !written) return written;
        // Progress is reported after the chunk is written, so a cancel leaves that chunk in the
        // target.
        if (done && !done(size)) return FileError{kCancelled};
        at += size;
    }
    return Succeeded();
}

// The markers of the step kept at `position` on side `to`, from those on its other side.
Result<MarkerSet> MarkersOn(HistoryStore& history, std::size_t position, StepSide to, MarkerSet from)
{
    const ChangeKind& kind = history.AllSteps()[position].change.Kind();
    // A kind that cannot change markers hands the set back without reading the history; the added
    // bytes are loaded only for kinds that need them.
    if (!kind.MayChangeMarkers()) return from;
    std::vector<std::uint8_t> added;
    if (kind.MarkersNeedAdded()) {
        Result<std::vector<std::uint8_t>> kept = KeptAddedBytes(history, position);
        if (!kept) return FileError{kept.Error()};
        added = std::move(kept.Value());
    }
    return to == StepSide::After ? kind.MarkersAfter(added, std::move(from))
                                 : kind.MarkersBefore(added, std::move(from));
}

}  // namespace

Result<MarkerSet> WriteHistoryState(MovieFile& movie, std::uint64_t length, MarkerSet markers,
                                    HistoryStore& history, std::uint64_t number, MovieFile& target,
                                    const ChunkDone& done)
{
    const StepTree tree(history.Links());
    // 0 stands for the oldest state and has no step to look up. An unknown number is refused
    // before anything is copied.
    if (number != 0 && !tree.PositionOf(number)) return FileError{FileErrorCodes::FromErrno(EINVAL)};
    const StepTree::Walk way = tree.WalkBetween(history.Current(), number);

    if (Status copied = Copy(movie, length, target, done); !copied) return FileError{copied.Error()};
    // Each side written as Undo and Redo write it: the copy is exactly the
    // state the step's kept bytes were taken from or left.
    const auto take = [&](std::size_t position, StepSide side) -> Status {
        const HistoryStep& step = history.AllSteps()[position];
        // The bytes go first: the markers move to the new side only once the step's side is
        // written.
        if (Status written = WriteKeptSide(target, history, position, step, side, done); !written)
            return written;
        Result<MarkerSet> moved = MarkersOn(history, position, side, std::move(markers));
        if (!moved) return FileError{moved.Error()};
        markers = std::move(moved.Value());
        return Succeeded();
    };
    // The undos must come first because they lead down to the shared step the redos start from.
    // With steps 3 and 4 both made on step 2, going from 3 to 4 writes the before side of 3, then
    // the after side of 4.
    for (const std::size_t at : way.undone)
        if (Status undone = take(at, StepSide::Before); !undone) return FileError{undone.Error()};
    for (const std::size_t at : way.redone)
        if (Status redone = take(at, StepSide::After); !redone) return FileError{redone.Error()};
    if (Status synced = target.Sync(); !synced) return FileError{synced.Error()};
    return markers;
}

}  // namespace plix
