#include "frames/CyclePaint.h"

#include "changes/CompoundChange.h"
#include "changes/MaskedWrite.h"
#include "common/NumberText.h"
#include "frames/ButtonEdits.h"
#include "frames/ColumnLock.h"
#include "record/PatternButtons.h"

namespace plix {
namespace {

std::string Count(std::int32_t frames)
{
    return TrimmedNumberText(static_cast<double>(frames));
}

}  // namespace

std::string CyclePaintDescription(const CyclePaint& paint, const std::vector<CycleRun>& runs)
{
    const ButtonCycle& cycle = paint.cycle;
    if (!cycle.restWritten) return ButtonEditDescription(runs.front().run, paint.column, cycle.leadHeld);
    const std::string lead = Count(cycle.lead) + (cycle.leadHeld ? " held" : " released");
    const std::string rest = Count(cycle.rest) + (cycle.leadHeld ? " released" : " held");
    return "Autofire " + std::string(kButtonCaptions.at(static_cast<std::size_t>(paint.column.Button - 1))) +
           " of player " + Count(paint.column.Player) + " in " +
           RunText({paint.frames.first, paint.frames.last, 1}) + ": " + lead + ", " + rest;
}

std::optional<MovieSession::Outcome> MakeCyclePaint(MovieSession& session, const ByteSelection& ticked,
                                                    const CyclePaint& paint)
{
    if (ColumnLocked(paint.column, ticked)) return std::nullopt;
    const std::vector<CycleRun> runs = CycleRuns(paint.cycle, paint.origin, paint.frames.first, paint.frames.last);
    if (runs.empty()) return MovieSession::Outcome::Refused;
    std::vector<MovieChange> parts;
    parts.reserve(runs.size());
    for (const CycleRun& run : runs) parts.push_back(MaskedWrite::Make(ButtonEdit(run.run, paint.column.Bit, run.held)));
    // CycleRuns keeps within a compound's parts.
    const std::optional<MovieChange> change = CompoundChange::Make(parts);
    if (!change) return MovieSession::Outcome::Refused;
    return session.Apply(*change, CyclePaintDescription(paint, runs));
}

}  // namespace plix
