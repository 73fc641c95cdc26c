#pragma once

#include "fileio/FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plix {

// What was going on when the program last stopped, if it stopped in the
// middle of a change.
enum class Unfinished {
    None,
    Applying,   // step `applied` was being made (a new change or a redo)
    Reverting,  // step `applied - 1` was being taken back (an undo)
};

// Where a step's old bytes are kept, and their checksum.
struct DataFile {
    std::uint64_t id = 0;
    std::uint32_t checksum = 0;
    bool operator==(const DataFile&) const = default;
};

// One step as the index keeps it. What the change was is the caller's:
// a kind and its parameters, which the index only carries.
struct IndexedStep {
    std::string description;
    std::uint8_t kind = 0;
    std::vector<std::uint8_t> params;
    std::uint64_t lengthBefore = 0;  // the movie file's length before the change
    std::uint64_t oldOffset = 0;     // where in the movie the kept old bytes start
    std::uint64_t oldSize = 0;       // how many old bytes are kept
    DataFile file;
    // When the step was made, in milliseconds since the epoch (UTC); none
    // for the steps of a version 1 index, which kept no time.
    std::optional<std::int64_t> madeMs = std::nullopt;

    bool operator==(const IndexedStep&) const = default;
};

// Exactly what one index file holds.
struct HistoryRecord {
    FileIdentity identity;
    std::vector<IndexedStep> steps;
    std::size_t applied = 0;
    Unfinished pending = Unfinished::None;
    std::uint64_t nextFileId = 1;
    std::uint64_t sequence = 0;  // counts the index writes; 0 before the first

    bool operator==(const HistoryRecord&) const = default;
};

// The bytes of an index file: magic, version, length, the record, and the
// CRC-32 of all before it. Version 2 adds each step's time; a record with no
// step of known time is written as version 1, so that those on disks keep
// their bytes and an older build keeps reading them.
class HistoryIndex {
public:
    // Bounds that keep an index small whatever the steps' sizes.
    static constexpr std::size_t kMaxSteps = 1000;
    static constexpr std::size_t kMaxDescriptionBytes = 1024;
    // Far above what kMaxSteps steps with their descriptions and times take
    // (about 1.1 MiB at most), so only a damaged file comes near it.
    static constexpr std::uint64_t kMaxBytes = std::uint64_t{4} << 20;
    // How many bytes a spoiled index starts with zeros: its magic.
    static constexpr std::size_t kMagicBytes = 8;

    // paramBytes[k] is how many parameter bytes a step of kind k carries; a
    // kind past its end is unknown and makes an index unreadable. The index
    // does not say the length, so the bytes stay those already on disks.
    explicit HistoryIndex(std::span<const std::size_t> paramBytes) : m_paramBytes(paramBytes) {}

    // Each step's params must have the length of its kind.
    std::vector<std::uint8_t> Serialize(const HistoryRecord& record) const;

    // The record at the start of `bytes`, or nothing when they do not begin
    // with a whole, intact index. What follows its length is ignored: a slot
    // is rewritten in place, and a crash may leave an older, longer tail.
    std::optional<HistoryRecord> Parse(std::span<const std::uint8_t> bytes) const;

private:
    std::span<const std::size_t> m_paramBytes;
};

}  // namespace plix
