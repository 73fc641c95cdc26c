#pragma once

#include "changes/MovieChange.h"
#include "record/ButtonLayout.h"
#include "record/RecordEdit.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace plix {

// What a paint writes into one button's column, counted from the frame it
// starts at: each cycle begins with `lead` frames set to `leadHeld`, then
// `rest` frames set the other way when `restWritten`, or left as they are.
// A click or a drag is a cycle of one frame, Ctrl+drag one frame of two
// with the other kept, autofire its held and released frames.
struct ButtonCycle {
    std::int32_t lead = 1;
    std::int32_t rest = 0;
    bool leadHeld = true;
    bool restWritten = false;

    std::int32_t Period() const { return lead + rest; }
    // What frame `frame` of a paint from `origin` (either side of it) is
    // set to; none: it is left as it is.
    std::optional<bool> StateAt(std::int64_t origin, std::int64_t frame) const;

    bool operator==(const ButtonCycle&) const = default;
};

// A drag's cycle: every frame set to `held`, or with `everyOther` every
// second one counted from the pressed frame.
ButtonCycle DragCycle(bool held, bool everyOther);

// Autofire: `held` frames held, then `released` frames released, over and
// over, from the held ones unless `startHeld` is false.
struct AutofirePattern {
    static constexpr std::int32_t kMostFrames = 999;
    std::int32_t held = 1;
    std::int32_t released = 1;
    bool startHeld = true;

    ButtonCycle Cycle() const;
    bool operator==(const AutofirePattern&) const = default;
};

// One run of a paint: frames first, first + every, ... up to last (one it
// sets), and what it sets them to.
struct CycleRun {
    std::int32_t first = 1;
    std::int32_t last = 0;
    std::int32_t every = 1;
    bool held = true;
    bool operator==(const CycleRun&) const = default;
};

// The runs that paint `cycle` from `origin` over frames low..high, to be
// made in order (a later run may write over an earlier one): as few as
// make it, so that a long range of any pattern stays a few passes over the
// file. At most 1 + AutofirePattern::kMostFrames, which a compound holds.
std::vector<CycleRun> CycleRuns(const ButtonCycle& cycle, std::int64_t origin, std::int32_t low,
                                std::int32_t high);

// The button held or released in the run's frames; every other bit stays.
RecordEdit CycleRunEdit(const CycleRun& run, ButtonBit bit);

// The runs as one change: a masked write each, made in order as one step.
MovieChange CycleChange(const std::vector<CycleRun>& runs, ButtonBit bit);

}  // namespace plix
