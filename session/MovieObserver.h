#pragma once

#include "changes/MovieChange.h"

#include <cstdint>
#include <vector>

namespace plix {

struct HistoryStep;

// Why the movie's frames or flag changed.
enum class ChangeCause {
    Made,    // a new change
    Undone,  // an undo took `step` back
    Redone,  // a redo made it again
};

// One change, undo or redo, as a window follows it.
struct ChangeNotice {
    ChangeCause cause = ChangeCause::Made;
    // What moved, seen in this direction (an undo's counts are reversed).
    ChangeMetrics metrics;
    const HistoryStep& step;
    // False when it stopped (a failure or Cancel) and the movie was put back
    // as it was: what was read of the region meanwhile is stale, nothing moved.
    bool finished = true;
    // The metrics of each change the step is made of, in the order they
    // took effect in this direction (an undo's last first, each reversed);
    // `metrics` covers them all as one stretch.
    std::vector<ChangeMetrics> parts = {};
};

// What a window showing the open movie hears from its session.
class MovieObserver {
public:
    virtual ~MovieObserver() = default;

    virtual void MovieOpened() {}
    virtual void MovieClosed() {}
    // After every change, undo and redo; the session's frame count and
    // format are already the new ones.
    virtual void MovieChanged(const ChangeNotice& notice) { (void)notice; }
    // What Undo and Redo would take back or make again has changed.
    virtual void HistoryChanged() {}
    // The movie's markers changed (a marker change, or frames moved under
    // them); the session's Markers() are already the new ones.
    virtual void MarkersChanged() {}
};

}  // namespace plix
