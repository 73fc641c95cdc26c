#pragma once

#include "changes/HistoryStep.h"
#include "fileio/Result.h"
#include "markers/MarkerSet.h"

#include <cstddef>
#include <string>

namespace plix {

class FileChannels;
class HistoryStore;
class MovieFile;
class MovieIdentity;
class StepMeter;
enum class ChangeCause;

// The two sides of a step: the movie as it was before it, and after.
enum class StepSide { Before, After };

// The movie's markers on either side of a step that changes them.
struct MarkerSides {
    MarkerSet before;
    MarkerSet after;
    const MarkerSet& On(StepSide side) const { return side == StepSide::Before ? before : after; }
};

// The write-ahead of every step over both of the movie's files, the movie
// and its markers file: what a step needs to be taken back and made again
// (its old bytes, its added bytes, the markers on both sides) is durable in
// the history before either file changes; then the movie changes and is
// synced, the markers file is replaced and its folder synced, and only then
// is the step marked finished. A step that stops on the way is settled at
// once: both files go back to the side it started from, or, when only the
// movie's last sync failed, it counts as done. Whatever a crash leaves, the
// history says which step was under way, and opening settles both files to
// one side from the step alone. Nothing here asks or tells anyone.
class StepWriter {
public:
    StepWriter(FileChannels& channels, MovieFile& movie, HistoryStore& history, MovieIdentity& identity);

    // How the movie's bytes and length in a step's region stand to it.
    struct Sides {
        bool allBefore = true;  // exactly as before it
        bool allAfter = true;   // exactly as after it
        bool On(StepSide side) const { return side == StepSide::Before ? allBefore : allAfter; }
    };
    Result<Sides> Compare(const HistoryStep& step, std::size_t index, StepMeter* meter = nullptr);

    // Keeps a new step's old and added bytes, with the markers' sides when
    // it changes them, and records it as being made. The movie is not
    // touched; a failure (kCancelled when the person stopped it) leaves the
    // history as it was.
    Status Keep(const HistoryStep& step, const MarkerSides* markers, StepMeter& meter);
    // Records the undo (`undo`) or redo of the step Undo or Redo would take
    // as under way, with the markers' sides when it changes them.
    Status StartReplay(bool undo, const MarkerSides* markers);

    // What became of a step made, undone or redone.
    struct Outcome {
        Status written = Succeeded();      // the first failure; kCancelled when the person stopped it
        StepSide side = StepSide::Before;  // where the movie and its markers are now
        bool reached = false;              // it got to the side it was going to
        bool syncFailed = false;           // reached, but the movie's last sync failed
        bool markersFailed = false;        // `written` is the markers file's failure
        // The history could not record the outcome: it was read again when
        // only marking the step finished failed, and left otherwise with
        // this code; 0 when it recorded it.
        bool finishFailed = false;
        int historyFailure = 0;
    };
    // After Keep or StartReplay: takes step `index` to the other side
    // (`cause` says from which), writing `markersPath` with `markers` when
    // they change, and settles it.
    Outcome Go(std::size_t index, ChangeCause cause, const MarkerSides* markers,
               const std::string& markersPath, StepMeter& meter);

    // A change no history keeps: made in place, nothing to put it back by.
    Status MakeUnkept(const HistoryStep& step, StepMeter& meter);

    // Rebuilds step `index`'s side `side` in the movie from the kept bytes
    // alone, so it comes out exact whatever a cut-short write left.
    Status WriteSide(const HistoryStep& step, StepSide side, std::size_t index, StepMeter* meter = nullptr);
    // Writes the markers file at `markersPath` as the step under way left
    // it on side `side`, from the sides the history recorded with it;
    // nothing when it recorded none.
    Status SettleMarkers(StepSide side, const std::string& markersPath);

private:
    // Back to `from` after a failure or Cancel; the side the movie is on.
    StepSide PutBack(const HistoryStep& step, std::size_t index, ChangeCause cause, StepSide from,
                     const MarkerSides* markers, const std::string& markersPath, Outcome& outcome);

    FileChannels& m_channels;
    MovieFile& m_movie;
    HistoryStore& m_history;
    MovieIdentity& m_identity;
};

}  // namespace plix
