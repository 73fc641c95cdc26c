/*
 * Turns a HistoryRecord into the bytes of an index file and back. Writing first picks the lowest
 * version able to hold the record, and that number then decides which optional fields appear;
 * reading takes the version from the head and follows the same order, so a change to one side
 * needs the same change to the other. Reading checks length and checksum before any record field,
 * then whether steps, numbers and file ids agree, which a matching checksum does not show. Both
 * sides need the same table of parameter sizes, which must outlive the object, as only a span of
 * it is held.
 */
#include "history/HistoryIndex.h"

#include "history/ByteCodec.h"
#include "history/Crc32.h"

#include <algorithm>
#include <array>

namespace plix {
namespace {

constexpr std::array<std::uint8_t, HistoryIndex::kMagicBytes> kMagic{'P', 'L', 'I', 'X', 'H', 'I', 'S', 'T'};
// Version 1 kept no step's time; 2 follows each step with whether its time
// is known and the time; 3 follows that with its data file's packing, and
// ends the record with the companion of a step under way, if any.
constexpr std::uint32_t kVersionWithoutTimes = 1;
constexpr std::uint32_t kVersionWithTimes = 2;
constexpr std::uint32_t kVersionWithCompanion = 3;
// 4 adds each step's link and ends with the tree's next number and step under way.
constexpr std::uint32_t kVersionWithTree = 4;

// Tests run from the highest need down, since each version also carries what the lower ones do.
// One Zstd step among Runs steps puts the whole record at version 3, and steps without a time are
// then written with the time marked unknown.
std::uint32_t VersionFor(const HistoryRecord& record, std::span<const std::size_t> paramBytes)
{
    const auto needsThree = [&](const IndexedStep& step) {
        return step.file.packing != Packing::Runs ||
               (step.kind < paramBytes.size() && paramBytes[step.kind] == HistoryIndex::kVariableParams);
    };
    if (record.tree) return kVersionWithTree;
    if (record.companion || std::ranges::any_of(record.steps, needsThree)) return kVersionWithCompanion;
    const bool timed =
        std::ranges::any_of(record.steps, [](const IndexedStep& step) { return step.madeMs.has_value(); });
    return timed ? kVersionWithTimes : kVersionWithoutTimes;
}

// Serves the companion only: a step writes the same fields itself, because its time stands between
// the checksum and the packing.
void WriteFile(ByteWriter& out, const DataFile& file, std::uint32_t version)
{
    out.U64(file.id);
    out.U32(file.checksum);
    if (version >= kVersionWithCompanion) out.U8(static_cast<std::uint8_t>(file.packing));
}

// False for a packing no build knows.
bool ReadFile(ByteReader& in, DataFile& file, std::uint32_t version)
{
    file.id = in.U64();
    file.checksum = in.U32();
    if (version < kVersionWithCompanion) return true;
    const std::uint8_t packing = in.U8();
    file.packing = static_cast<Packing>(packing);
    return packing <= static_cast<std::uint8_t>(Packing::Zstd);
}
// A record without a tree: its current step and the one under way are
// positions on its one line.
bool LineHolds(const HistoryRecord& record)
{
    // With 3 steps, current may be 0 to 3. Applying needs a step after the current one, already in
    // the list, so 3 is refused; Reverting needs one to take back, so 0 is refused.
    const std::size_t count = record.steps.size();
    if (record.current > count) return false;
    if (record.pending == Unfinished::Applying && record.current == count) return false;
    return !(record.pending == Unfinished::Reverting && record.current == 0);
}

// A tree's numbers rise in the order the steps were made, each step comes
// after an earlier one (or the oldest state), and the current step and the
// one under way are steps it holds, as the pending work needs them.
bool TreeHolds(const HistoryRecord& record)
{
    const HistoryTree& tree = *record.tree;
    std::vector<std::uint64_t> seen;
    std::optional<std::uint64_t> underWayParent;
    for (const StepLink& link : tree.links) {
        // 0 stands for the oldest state, so no step may use it. Numbers may skip: 1, 2, 4 with a
        // next number of 5 holds, while 1, 4, 2 or a next number of 4 does not.
        if (link.number == 0 || (!seen.empty() && link.number <= seen.back()) ||
            link.number >= tree.nextNumber)
            return false;
        // Searched before this link's own number is added, so a parent is an earlier step and no
        // chain of parents can loop. The strict rise checked above keeps `seen` sorted for the
        // search.
        if (link.parent != 0 && !std::ranges::binary_search(seen, link.parent)) return false;
        if (link.number == tree.underWay) underWayParent = link.parent;
        seen.push_back(link.number);
    }
    if (record.current != 0 && !std::ranges::binary_search(seen, record.current)) return false;
    if (tree.redo && record.pending != Unfinished::Applying) return false;
    switch (record.pending) {
        case Unfinished::None:
            return tree.underWay == 0;
        case Unfinished::Applying:
            // The step under way must come straight after the current one. When `underWay` names
            // no link the optional stays empty and equals no number, not even 0.
            return underWayParent == record.current;
        case Unfinished::Reverting:
            return record.current != 0 && tree.underWay == record.current;
    }
    // Reached only by a value outside the enum, which Parse refuses before it calls this.
    return false;
}

// Magic, version and length come before the record; its checksum after.
constexpr std::size_t kHeadBytes = kMagic.size() + 4 + 4;
constexpr std::size_t kChecksumBytes = 4;

}  // namespace

std::vector<std::uint64_t> HistoryRecord::FileIds() const
{
    // Repeats are kept, since Parse finds two steps sharing a file by them.
    std::vector<std::uint64_t> ids;
    for (const IndexedStep& step : steps) ids.push_back(step.file.id);
    if (companion) ids.push_back(companion->file.id);
    return ids;
}

std::vector<std::uint8_t> HistoryIndex::Serialize(const HistoryRecord& record) const
{
    const std::uint32_t version = VersionFor(record, m_paramBytes);
    const bool timed = version >= kVersionWithTimes;
    std::vector<std::uint8_t> bytes;
    ByteWriter out(bytes);
    out.Raw(kMagic);
    out.U32(version);
    out.U32(0);  // the length, known at the end
    out.U64(record.sequence);
    out.U64(record.identity.device);
    out.U64(record.identity.inode);
    out.U64(record.identity.size);
    out.I64(record.identity.modifiedNs);
    out.U64(record.current);
    out.U8(static_cast<std::uint8_t>(record.pending));
    out.U64(record.nextFileId);
    out.U32(static_cast<std::uint32_t>(record.steps.size()));
    for (std::size_t i = 0; i < record.steps.size(); ++i) {
        const IndexedStep& step = record.steps[i];
        out.U32(static_cast<std::uint32_t>(step.description.size()));
        out.Raw({reinterpret_cast<const std::uint8_t*>(step.description.data()), step.description.size()});
        out.U8(step.kind);
        // For every other kind the reader takes the length from the table alone, so params of a
        // different size would shift each field after them.
        if (m_paramBytes[step.kind] == kVariableParams)
            out.U32(static_cast<std::uint32_t>(step.params.size()));
        out.Raw(step.params);
        out.U64(step.lengthBefore);
        out.U64(step.oldOffset);
        out.U64(step.oldSize);
        out.U64(step.file.id);
        out.U32(step.file.checksum);
        if (timed) {
            // An unknown time is written as 0 and 0, the one form Parse accepts for it.
            out.U8(step.madeMs ? 1 : 0);
            out.I64(step.madeMs.value_or(0));
        }
        if (version >= kVersionWithCompanion) out.U8(static_cast<std::uint8_t>(step.file.packing));
        if (record.tree) {
            // Links run parallel to the steps and have no count of their own in the file, so a
            // tree must hold one for each step.
            const StepLink& link = record.tree->links[i];
            out.U64(link.number);
            out.U64(link.parent);
            out.U64(link.visited);
        }
    }
    if (version >= kVersionWithCompanion) {
        out.U8(record.companion ? 1 : 0);
        if (record.companion) {
            WriteFile(out, record.companion->file, version);
            out.U64(record.companion->beforeSize);
            out.U64(record.companion->afterSize);
        }
    }
    if (record.tree) {
        out.U64(record.tree->nextNumber);
        out.U64(record.tree->underWay);
        out.U8(record.tree->redo ? 1 : 0);
    }
    // Counts the checksum before it is appended: a version 1 record with no steps has 77 bytes
    // here, so 81 is stored.
    const auto length = static_cast<std::uint32_t>(bytes.size() + kChecksumBytes);
    // Fills the place left after the 8 magic and 4 version bytes, lowest byte first: a length of
    // 300 becomes 2C 01 00 00.
    for (std::size_t i = 0; i < 4; ++i)
        bytes[kMagic.size() + 4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    // Must follow the filling in of the length, as the checksum covers the head too and Parse
    // computes it over the finished bytes.
    out.U32(Crc32::Of(bytes));
    return bytes;
}

std::optional<HistoryRecord> HistoryIndex::Parse(std::span<const std::uint8_t> bytes) const
{
    ByteReader head(bytes);
    const auto magic = head.Raw(kMagic.size());
    const std::uint32_t version = head.U32();
    const std::uint32_t length = head.U32();
    if (!head.Ok() || !std::ranges::equal(magic, kMagic) || version < kVersionWithoutTimes ||
        version > kVersionWithTree)
        return std::nullopt;
    const bool timed = version >= kVersionWithTimes;
    // Both bounds must hold before the length is used for slicing. The least is 16 + 4 = 20: below
    // that the body could not hold the head, and below 4 the subtraction would wrap.
    if (length > bytes.size() || length < kHeadBytes + kChecksumBytes) return std::nullopt;
    const auto body = bytes.first(length - kChecksumBytes);
    ByteReader crc(bytes.subspan(length - kChecksumBytes, kChecksumBytes));
    if (crc.U32() != Crc32::Of(body)) return std::nullopt;

    // This reader ends where the checksum starts, so the final AtEnd() test also refuses a record
    // with bytes left over.
    ByteReader in(body.subspan(kHeadBytes));
    HistoryRecord record;
    record.sequence = in.U64();
    record.identity.device = in.U64();
    record.identity.inode = in.U64();
    record.identity.size = in.U64();
    record.identity.modifiedNs = in.I64();
    // This and `pending` stay raw until everything is read, because whether they make sense
    // depends on the steps and tree that follow.
    const std::uint64_t current = in.U64();
    const std::uint8_t pending = in.U8();
    record.nextFileId = in.U64();
    const std::uint32_t count = in.U32();
    // The count is held to its bound before the loop, so a huge value cannot drive it.
    if (!in.Ok() || count > kMaxSteps) return std::nullopt;
    if (version >= kVersionWithTree) record.tree.emplace();
    for (std::uint32_t i = 0; i < count; ++i) {
        IndexedStep step;
        const std::uint32_t textLength = in.U32();
        if (textLength > kMaxDescriptionBytes) return std::nullopt;
        const auto text = in.Raw(textLength);
        step.description.assign(text.begin(), text.end());
        step.kind = in.U8();
        // Must come before the table lookup, which does no bounds check of its own.
        if (step.kind >= m_paramBytes.size()) return std::nullopt;
        std::size_t paramsSize = m_paramBytes[step.kind];
        if (paramsSize == kVariableParams) {
            // Only a version that says the length can hold such a step.
            if (version < kVersionWithCompanion) return std::nullopt;
            paramsSize = in.U32();
            if (paramsSize > kMaxVariableParams) return std::nullopt;
        }
        const auto params = in.Raw(paramsSize);
        step.params.assign(params.begin(), params.end());
        step.lengthBefore = in.U64();
        step.oldOffset = in.U64();
        step.oldSize = in.U64();
        step.file.id = in.U64();
        step.file.checksum = in.U32();
        if (timed) {
            const std::uint8_t known = in.U8();
            const std::int64_t madeMs = in.I64();
            // One way to write each time, so that a record reads back to the same bytes.
            if (known > 1 || (known == 0 && madeMs != 0)) return std::nullopt;
            if (known == 1) step.madeMs = madeMs;
        }
        // Lower versions leave the packing at its default, Runs.
        if (version >= kVersionWithCompanion) {
            const std::uint8_t packing = in.U8();
            if (packing > static_cast<std::uint8_t>(Packing::Zstd)) return std::nullopt;
            step.file.packing = static_cast<Packing>(packing);
        }
        if (record.tree) {
            StepLink link;
            link.number = in.U64();
            link.parent = in.U64();
            link.visited = in.U64();
            record.tree->links.push_back(link);
        }
        // Reads past the end yield zeros and leave Ok() false, so one test here catches a cut in
        // any field before the step is kept.
        if (!in.Ok()) return std::nullopt;
        record.steps.push_back(std::move(step));
    }
    if (version >= kVersionWithCompanion) {
        const std::uint8_t present = in.U8();
        if (present > 1) return std::nullopt;
        if (present == 1) {
            CompanionSides companion;
            if (!ReadFile(in, companion.file, version)) return std::nullopt;
            companion.beforeSize = in.U64();
            companion.afterSize = in.U64();
            record.companion = companion;
        }
    }
    if (record.tree) {
        record.tree->nextNumber = in.U64();
        record.tree->underWay = in.U64();
        const std::uint8_t redo = in.U8();
        if (redo > 1) return std::nullopt;
        record.tree->redo = redo == 1;
    }
    if (!in.Ok() || !in.AtEnd()) return std::nullopt;

    if (pending > static_cast<std::uint8_t>(Unfinished::Reverting)) return std::nullopt;
    record.current = current;
    record.pending = static_cast<Unfinished>(pending);
    // Waits for the tree's closing fields, as TreeHolds needs the next number and the step under
    // way.
    if (record.tree ? !TreeHolds(record) : !LineHolds(record)) return std::nullopt;
    // A companion belongs to a step under way; written with none, it is damage.
    if (record.companion && record.pending == Unfinished::None) return std::nullopt;

    // Two steps sharing a file would undo each other's bytes.
    std::vector<std::uint64_t> ids = record.FileIds();
    // Sorting puts equal ids side by side for adjacent_find and the highest last for the test
    // after it.
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) return std::nullopt;
    // A next id that is not past every id in use is raised, not refused: ids 4 and 7 with a next
    // id of 5 give 8. The highest 64-bit id has no successor, since adding 1 would wrap to 0, so
    // such an index is refused.
    if (!ids.empty() && ids.back() >= record.nextFileId) {
        if (ids.back() == UINT64_MAX) return std::nullopt;
        record.nextFileId = ids.back() + 1;
    }
    return record;
}

}  // namespace plix
