#pragma once

#include "changes/HistoryStep.h"
#include "history/HistoryIndex.h"

#include <cstddef>
#include <optional>
#include <span>

namespace plix {

// How a movie's steps go into the history's index and come back: the one
// place where a step meets the index; the kinds themselves are ChangeRegistry's.
namespace StepCodec {

// How many parameter bytes each kind has, indexed by kind, for reading an index.
std::span<const std::size_t> ParamBytes();

// `step` as the index keeps it; its data file is the store's to fill in.
IndexedStep Encode(const HistoryStep& step);

// The step an index holds; nothing when its kind names no change.
std::optional<HistoryStep> Decode(const IndexedStep& stored);

}  // namespace StepCodec
}  // namespace plix
