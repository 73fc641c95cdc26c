/*
 * Applies a repeating press-and-release pattern to one button over a range of frames, choosing
 * each frame's state from its place in the cycle.
 */
#include "tests/support/ReferenceAutofire.h"

namespace plix::testing {

Bytes ReferenceAutofired(Bytes movie, const AutofireReference& pattern, std::int64_t origin,
                         std::int64_t first, std::int64_t last)
{
    const std::int64_t period = pattern.held + pattern.released;
    for (std::int64_t frame = first; frame <= last; ++frame) {
        // % keeps the sign, so one period is added: with period 3, one frame before `origin` gives
        // -1, then 2.
        const std::int64_t phase = ((frame - origin) % period + period) % period;
        const bool held = pattern.startHeld ? phase < pattern.held : phase >= pattern.released;
        std::uint8_t& byte = movie.at(static_cast<std::size_t>(64 + 3 * (frame - 1) + pattern.byte));
        byte = held ? static_cast<std::uint8_t>(byte & ~pattern.mask)
                    : static_cast<std::uint8_t>(byte | pattern.mask);
    }
    return movie;
}

}  // namespace plix::testing
