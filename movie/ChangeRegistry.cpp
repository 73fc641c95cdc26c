/*
 * Looks up a stored change kind by its code in one constant table that pairs the code with a
 * parameter size and a decoder. A reader of stored steps first asks for the size, takes that many
 * bytes, then passes them to the decoder. An unknown code gives nothing from either call.
 */
#include "movie/ChangeRegistry.h"

#include "movie/FlagChange.h"
#include "movie/FrameShifts.h"
#include "movie/MaskedWrite.h"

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
};

const Entry* Find(std::uint8_t id)
{
    for (const Entry& entry : kKinds)
        if (entry.id == id) return &entry;
    return nullptr;
}

}  // namespace

std::optional<std::size_t> ParamsSize(std::uint8_t id)
{
    const Entry* entry = Find(id);
    if (!entry) return std::nullopt;
    return entry->paramsSize;
}

std::optional<MovieChange> Decode(std::uint8_t id, std::span<const std::uint8_t> params)
{
    const Entry* entry = Find(id);
    // Checked before the call, so a kind's decoder is handed a span of exactly its own size.
    if (!entry || params.size() != entry->paramsSize) return std::nullopt;
    return entry->decode(params);
}

}  // namespace plix::ChangeRegistry
