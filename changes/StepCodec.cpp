/*
 * Copies a history step field by field into its index form and back. The change itself travels as
 * a kind and parameter bytes, which ChangeRegistry turns into a change again, so a field added to
 * one direction needs its match in the other.
 */
#include "changes/StepCodec.h"

#include "changes/ChangeRegistry.h"

namespace plix {

std::span<const std::size_t> StepCodec::ParamBytes()
{
    return ChangeRegistry::ParamsSizes();
}

IndexedStep StepCodec::Encode(const HistoryStep& step)
{
    IndexedStep stored;
    stored.description = step.description;
    stored.lengthBefore = step.lengthBefore;
    stored.oldOffset = step.oldOffset;
    stored.oldSize = step.oldSize;
    stored.madeMs = step.madeMs;
    stored.kind = step.change->Id();
    stored.params = step.change->Params();
    return stored;
}

std::optional<HistoryStep> StepCodec::Decode(const IndexedStep& stored)
{
    std::optional<MovieChange> change = ChangeRegistry::Decode(stored.kind, stored.params);
    // A step is built around its change, so without one there is nothing to return.
    if (!change) return std::nullopt;
    HistoryStep step{stored.description, std::move(*change)};
    step.lengthBefore = stored.lengthBefore;
    step.oldOffset = stored.oldOffset;
    step.oldSize = stored.oldSize;
    step.madeMs = stored.madeMs;
    return step;
}

}  // namespace plix
