#pragma once

#include "record/ChangeMetrics.h"

namespace plix::testing {

// The metrics of frames moved at `first`: `removed` there, then `inserted`.
inline ChangeMetrics Moved(std::int32_t first, std::int32_t removed, std::int32_t inserted)
{
    ChangeMetrics metrics;
    metrics.firstFrame = first;
    metrics.framesRemoved = removed;
    metrics.framesInserted = inserted;
    return metrics;
}

}  // namespace plix::testing
