/*
 * Turns a history step into a flat stored record and back. The description, length and old-region
 * fields are copied as they are, while the edit becomes a kind number and a packed byte string.
 * Decode must read the fields in exactly the order Encode wrote them, and the length table must
 * agree with both.
 */
#include "movie/StepCodec.h"

#include "history/ByteCodec.h"

#include <algorithm>
#include <array>

namespace plix {
namespace {

// Each kind doubles as the index of its length in kParamBytes, so a number and its table position
// must change together.
constexpr std::uint8_t kRecordEditKind = 0;
constexpr std::uint8_t kFlagEditKind = 1;

// A record edit: first, last and every (4 bytes each), then keep and set;
// a flag edit: the byte before and after.
constexpr std::array<std::size_t, 2> kParamBytes{4 + 4 + 4 + 3 + 3, 1 + 1};

}  // namespace

std::span<const std::size_t> StepCodec::ParamBytes()
{
    return kParamBytes;
}

IndexedStep StepCodec::Encode(const HistoryStep& step)
{
    IndexedStep stored;
    stored.description = step.description;
    stored.lengthBefore = step.lengthBefore;
    stored.oldOffset = step.oldOffset;
    stored.oldSize = step.oldSize;
    ByteWriter out(stored.params);
    if (const auto* records = std::get_if<RecordEdit>(&step.edit)) {
        stored.kind = kRecordEditKind;
        out.I32(records->first);
        out.I32(records->last);
        out.I32(records->every);
        out.Raw(records->keep);
        out.Raw(records->set);
    } else {
        // std::get throws for any other alternative, so a further edit type would need its own
        // branch.
        const auto& flag = std::get<FlagEdit>(step.edit);
        stored.kind = kFlagEditKind;
        out.U8(flag.before);
        out.U8(flag.after);
    }
    return stored;
}

std::optional<HistoryStep> StepCodec::Decode(const IndexedStep& stored)
{
    // The kind is tested first because it indexes the table. A record edit needs 18 bytes, so 17
    // or 19 give nullopt before a field is read.
    if (stored.kind >= kParamBytes.size() || stored.params.size() != kParamBytes[stored.kind])
        return std::nullopt;
    HistoryStep step;
    step.description = stored.description;
    step.lengthBefore = stored.lengthBefore;
    step.oldOffset = stored.oldOffset;
    step.oldSize = stored.oldSize;
    ByteReader in(stored.params);
    if (stored.kind == kRecordEditKind) {
        RecordEdit edit;
        edit.first = in.I32();
        edit.last = in.I32();
        edit.every = in.I32();
        const auto keep = in.Raw(edit.keep.size());
        const auto set = in.Raw(edit.set.size());
        std::copy(keep.begin(), keep.end(), edit.keep.begin());
        std::copy(set.begin(), set.end(), edit.set.begin());
        step.edit = edit;
    } else {
        FlagEdit edit;
        edit.before = in.U8();
        edit.after = in.U8();
        step.edit = edit;
    }
    return step;
}

}  // namespace plix
