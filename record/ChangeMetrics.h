#pragma once

#include <cstdint>

namespace plix {

// What a change does to the frames, as a view needs it to follow: frames
// firstFrame..lastFrame hold other input in place; then, at firstFrame,
// framesRemoved frames went and framesInserted came, and every later frame
// moved by the difference. Seen from an undo the two counts swap.
struct ChangeMetrics {
    std::int32_t firstFrame = 0;
    std::int32_t lastFrame = -1;
    std::int32_t framesRemoved = 0;
    std::int32_t framesInserted = 0;
    bool flagChanged = false;

    bool Shifts() const { return framesRemoved != 0 || framesInserted != 0; }
    ChangeMetrics Reversed() const;
    bool operator==(const ChangeMetrics&) const = default;
};

}  // namespace plix
