#pragma once

#include "changes/ButtonCycle.h"
#include "frames/FrameColumns.h"
#include "session/FrameSelection.h"
#include "session/MovieSession.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plix {

// A paint of one button's column: `cycle` from frame `origin` over `frames`.
struct CyclePaint {
    FrameColumn column;
    ButtonCycle cycle;
    std::int64_t origin = 1;
    FrameSpan frames;
};

// The step's name in the undo history: a click's or a drag's as
// ButtonEditDescription says, autofire's "Autofire A of player 1 in frames
// 10 to 40: 2 held, 3 released" (the released first when it starts with them).
std::string CyclePaintDescription(const CyclePaint& paint, const std::vector<CycleRun>& runs);

// Makes the paint as one step, only the column's bit changing; none when
// the column is locked (IsWritable), and then nothing is written.
std::optional<MovieSession::Outcome> MakeCyclePaint(MovieSession& session, const FrameSelection& selection,
                                                    const CyclePaint& paint);

}  // namespace plix
