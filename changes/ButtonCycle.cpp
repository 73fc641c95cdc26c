#include "changes/ButtonCycle.h"

#include "changes/CompoundChange.h"
#include "changes/MaskedWrite.h"

#include <algorithm>
#include <cassert>

namespace plix {
namespace {

// Where `frame` falls in the cycle that starts at `origin`, 0..period - 1,
// also before the origin (a drag upwards).
std::int64_t PhaseOf(std::int64_t origin, std::int64_t frame, std::int64_t period)
{
    const std::int64_t phase = (frame - origin) % period;
    return phase < 0 ? phase + period : phase;
}

// The frames of low..high at place `phase` of every cycle; none when no frame of them is.
std::optional<CycleRun> RunAtPhase(const ButtonCycle& cycle, std::int64_t origin, std::int32_t low,
                                   std::int32_t high, std::int64_t phase, bool held)
{
    const std::int64_t period = cycle.Period();
    const std::int64_t first = low + PhaseOf(PhaseOf(origin, low, period), phase, period);
    if (first > high) return std::nullopt;
    const std::int64_t last = first + (high - first) / period * period;
    return CycleRun{static_cast<std::int32_t>(first), static_cast<std::int32_t>(last),
                    static_cast<std::int32_t>(period), held};
}

// The frames from `low` on that keep one state, as stretches of every
// frame; stops once there would be more than `most` of them.
std::vector<CycleRun> Stretches(const ButtonCycle& cycle, std::int64_t origin, std::int32_t low,
                                std::int32_t high, std::size_t most)
{
    std::vector<CycleRun> runs;
    for (std::int64_t frame = low; frame <= high && runs.size() <= most;) {
        const std::int64_t phase = PhaseOf(origin, frame, cycle.Period());
        const bool inLead = phase < cycle.lead;
        const std::int64_t end =
            std::min<std::int64_t>(high, frame + (inLead ? cycle.lead : cycle.Period()) - 1 - phase);
        runs.push_back(
            {static_cast<std::int32_t>(frame), static_cast<std::int32_t>(end), 1, inLead == cycle.leadHeld});
        frame = end + 1;
    }
    return runs;
}

}  // namespace

std::optional<bool> ButtonCycle::StateAt(std::int64_t origin, std::int64_t frame) const
{
    if (PhaseOf(origin, frame, Period()) < lead) return leadHeld;
    if (!restWritten) return std::nullopt;
    return !leadHeld;
}

ButtonCycle DragCycle(bool held, bool everyOther)
{
    return {1, everyOther ? 1 : 0, held, false};
}

ButtonCycle AutofirePattern::Cycle() const
{
    if (startHeld) return {held, released, true, true};
    return {released, held, false, true};
}

std::vector<CycleRun> CycleRuns(const ButtonCycle& cycle, std::int64_t origin, std::int32_t low,
                                std::int32_t high)
{
    std::vector<CycleRun> runs;
    if (low > high) return runs;
    if (!cycle.restWritten || cycle.rest == 0) {
        for (std::int32_t phase = 0; phase < cycle.lead; ++phase)
            if (const std::optional<CycleRun> run =
                    RunAtPhase(cycle, origin, low, high, phase, cycle.leadHeld))
                runs.push_back(*run);
        return runs;
    }
    // Every frame set the way most of a cycle is, then each frame of the
    // other part at its place in every cycle.
    const bool leadMost = cycle.lead >= cycle.rest;
    const bool most = leadMost ? cycle.leadHeld : !cycle.leadHeld;
    runs.push_back({low, high, 1, most});
    const std::int32_t from = leadMost ? cycle.lead : 0;
    const std::int32_t to = leadMost ? cycle.Period() : cycle.lead;
    for (std::int32_t phase = from; phase < to; ++phase)
        if (const std::optional<CycleRun> run = RunAtPhase(cycle, origin, low, high, phase, !most))
            runs.push_back(*run);
    // A range of few cycles takes fewer runs as its stretches.
    std::vector<CycleRun> stretches = Stretches(cycle, origin, low, high, runs.size() - 1);
    return stretches.size() < runs.size() ? stretches : runs;
}

RecordEdit CycleRunEdit(const CycleRun& run, ButtonBit bit)
{
    RecordEdit edit;
    edit.first = run.first;
    edit.last = run.last;
    edit.every = run.every;
    // A held button is a 0 bit.
    if (run.held)
        edit.keep[static_cast<std::size_t>(bit.Byte)] = static_cast<std::uint8_t>(~bit.Mask());
    else
        edit.set[static_cast<std::size_t>(bit.Byte)] = bit.Mask();
    return edit;
}

MovieChange CycleChange(const std::vector<CycleRun>& runs, ButtonBit bit)
{
    std::vector<MovieChange> parts;
    parts.reserve(runs.size());
    for (const CycleRun& run : runs) parts.push_back(MaskedWrite::Make(CycleRunEdit(run, bit)));
    std::optional<MovieChange> change = CompoundChange::Make(parts);
    // CycleRuns gives at least one run and no more than a compound holds.
    assert(change);
    return std::move(*change);
}

}  // namespace plix
