/*
 * Turns a stored kind code and its parameter bytes back into a change, through one table indexed
 * by that code. The table's order is checked while compiling, and the list of sizes is derived
 * from it, so neither can drift from the kinds. Decode turns away unknown codes and wrong lengths
 * before it calls the kind's own decoder. A compound's decoder calls Decode again for each of its
 * parts.
 */
#include "changes/ChangeRegistry.h"

#include "changes/ByteShift.h"
#include "changes/CompoundChange.h"
#include "changes/DeleteMarkedFrames.h"
#include "changes/FlagChange.h"
#include "changes/FrameShifts.h"
#include "changes/MarkerChange.h"
#include "changes/MaskedWrite.h"
#include "changes/PasteFrames.h"

#include <array>

namespace plix::ChangeRegistry {
namespace {

struct Entry {
    std::uint8_t id;
    std::size_t paramsSize;
    std::optional<MovieChange> (*decode)(std::span<const std::uint8_t>);
};

// One line a kind.
constexpr std::array kKinds{
    Entry{MaskedWrite::kId, MaskedWrite::kParamsSize, &MaskedWrite::Decode},
    Entry{FlagChange::kId, FlagChange::kParamsSize, &FlagChange::Decode},
    Entry{InsertFrames::kId, InsertFrames::kParamsSize, &InsertFrames::Decode},
    Entry{CloneFrames::kId, CloneFrames::kParamsSize, &CloneFrames::Decode},
    Entry{DeleteFrames::kId, DeleteFrames::kParamsSize, &DeleteFrames::Decode},
    Entry{PasteFrames::kId, PasteFrames::kParamsSize, &PasteFrames::Decode},
    Entry{MarkerChange::kId, MarkerChange::kParamsSize, &MarkerChange::Decode},
    Entry{DeleteMarkedFrames::kId, DeleteMarkedFrames::kParamsSize, &DeleteMarkedFrames::Decode},
    Entry{CompoundChange::kId, CompoundChange::kParamsSize, &CompoundChange::Decode},
    Entry{ByteShift::kId, ByteShift::kParamsSize, &ByteShift::Decode},
};

// Decode skips its length check for this size, so the compound's decoder has to check the length
// of its bytes itself.
static_assert(CompoundChange::kParamsSize == kVariableParams);

constexpr bool CodesInOrder()
{
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        if (kKinds[i].id != i) return false;
    return true;
}
static_assert(CodesInOrder(), "a kind's code is its place in the table");

// Built at namespace scope rather than inside ParamsSizes, so that the span handed out there stays
// valid.
constexpr auto kParamsSizes = [] {
    std::array<std::size_t, kKinds.size()> sizes{};
    for (std::size_t i = 0; i < kKinds.size(); ++i) sizes[i] = kKinds[i].paramsSize;
    return sizes;
}();

}  // namespace

std::span<const std::size_t> ParamsSizes()
{
    return kParamsSizes;
}

std::optional<MovieChange> Decode(std::uint8_t id, std::span<const std::uint8_t> params)
{
    if (id >= kKinds.size()) return std::nullopt;
    // A fixed length must match exactly: a ByteShift stores 14 bytes, so 13 or 15 give nothing.
    if (kKinds[id].paramsSize != kVariableParams && params.size() != kKinds[id].paramsSize)
        return std::nullopt;
    return kKinds[id].decode(params);
}

}  // namespace plix::ChangeRegistry
