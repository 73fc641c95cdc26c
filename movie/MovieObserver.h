#pragma once

#include <cstdint>

namespace plix {

// What a window showing the open movie hears from its session.
class MovieObserver {
public:
    virtual ~MovieObserver() = default;

    virtual void MovieOpened() {}
    virtual void MovieClosed() {}
    // Frames first..last may hold other bytes now (a change, an undo or a redo).
    virtual void FramesWritten(std::int32_t first, std::int32_t last)
    {
        (void)first;
        (void)last;
    }
    virtual void FormatChanged(bool threePlayer) { (void)threePlayer; }
    // What Undo and Redo would take back or make again has changed.
    virtual void HistoryChanged() {}
};

}  // namespace plix
