/*
 * Makes a paint of one button's column into a single step of the movie session, together with its
 * name in the history. MakeCyclePaint lays the cycle out as runs once and gives the same runs to
 * the change and to its description.
 */
#include "frames/CyclePaint.h"

#include "frames/ButtonEdits.h"
#include "frames/LockedBytes.h"
#include "record/PatternButtons.h"
#include "session/MovieMessages.h"

namespace plix {

std::string CyclePaintDescription(const CyclePaint& paint, const std::vector<CycleRun>& runs)
{
    const ButtonCycle& cycle = paint.cycle;
    if (!cycle.restWritten) {
        // `runs` must not be empty here; MakeCyclePaint returns before the description when it is.
        const CycleRun& run = runs.front();
        return ButtonEditDescription({run.first, run.last, run.every}, paint.column, cycle.leadHeld);
    }
    // The held count goes first whichever part leads: 3 frames released and then 2 held become {2,
    // 3, false}.
    const AutofirePattern pattern{cycle.leadHeld ? cycle.lead : cycle.rest,
                                  cycle.leadHeld ? cycle.rest : cycle.lead, cycle.leadHeld};
    return MovieMessages::AutofireDescription(
        std::string(kButtonCaptions.at(static_cast<std::size_t>(paint.column.Button - 1))),
        paint.column.Player, paint.frames.first, paint.frames.last, pattern);
}

std::optional<MovieSession::Outcome> MakeCyclePaint(MovieSession& session, const FrameSelection& selection,
                                                    const CyclePaint& paint)
{
    if (!IsWritable(selection, paint.column.Bit)) return std::nullopt;
    const std::vector<CycleRun> runs =
        CycleRuns(paint.cycle, paint.origin, paint.frames.first, paint.frames.last);
    // No runs is a refusal, kept apart from the nullopt of a locked column.
    if (runs.empty()) return MovieSession::Outcome::Refused;
    return session.Apply(CycleChange(runs, paint.column.Bit), CyclePaintDescription(paint, runs));
}

}  // namespace plix
