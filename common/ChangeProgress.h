#pragma once

#include <cstdint>
#include <string>

namespace plix {

// Shows how far a long change, undo or redo has come, and lets the person
// stop it where that is safe. Logic calls it; a window or a terminal shows it.
class ChangeProgress {
public:
    virtual ~ChangeProgress() = default;

    // `what` ("Delete frames 100 to 109") will handle `totalFrames` frames;
    // `cancellable` when stopping it would put everything back.
    virtual void Begin(const std::string& what, std::uint64_t totalFrames, bool cancellable) = 0;
    // `doneFrames` so far; false when the person asked to stop.
    virtual bool Advance(std::uint64_t doneFrames) = 0;
    virtual void End() = 0;
};

}  // namespace plix
