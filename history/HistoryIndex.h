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
    Applying,   // a step after the current one was being made (a new change or a redo)
    Reverting,  // the current step was being taken back (an undo)
};

// How a data file's blocks are packed. Every packing stays readable: a
// history kept by an earlier build names the one it was written with.
enum class Packing : std::uint8_t {
    Runs = 0,  // RunPacking, the only one before version 3
    Zstd = 1,
};

// Where a step's old bytes are kept, their checksum and their packing.
struct DataFile {
    std::uint64_t id = 0;
    std::uint32_t checksum = 0;
    Packing packing = Packing::Runs;
    bool operator==(const DataFile&) const = default;
};

// The movie's companion file (its markers) on both sides of the step under
// way: a data file of `beforeSize` bytes of the before-side, then
// `afterSize` of the after-side. Recorded in the same index write that says
// a step is under way, so that whatever stops it, the companion is settled
// to the side the movie is settled to.
struct CompanionSides {
    DataFile file;
    std::uint64_t beforeSize = 0;
    std::uint64_t afterSize = 0;
    bool operator==(const CompanionSides&) const = default;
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

// Where a step sits in the tree of a history: its number, kept for good
// (the order steps were made in, from 1), the step it came after (0: the
// oldest state kept) and when it was last the movie's state (an index
// write's sequence; 0 for never since the history had a branch).
struct StepLink {
    std::uint64_t number = 0;
    std::uint64_t parent = 0;
    std::uint64_t visited = 0;
    bool operator==(const StepLink&) const = default;
};

// The shape of a history that is not one line of steps numbered from 1, or
// that is redoing a step: one link per step, the number the next new step
// gets, the step under way (the one made or redone while Applying, the
// current one while Reverting; 0 with nothing under way) and whether it is
// being made again rather than for the first time.
struct HistoryTree {
    std::vector<StepLink> links;
    std::uint64_t nextNumber = 1;
    std::uint64_t underWay = 0;
    bool redo = false;
    bool operator==(const HistoryTree&) const = default;
};

// Exactly what one index file holds.
struct HistoryRecord {
    FileIdentity identity;
    std::vector<IndexedStep> steps;  // in the order they were made
    // The number of the step the movie is at, 0 for the oldest state kept.
    // Without a tree the steps are one line numbered from 1, so this is also
    // how many of them are applied.
    std::uint64_t current = 0;
    Unfinished pending = Unfinished::None;
    std::uint64_t nextFileId = 1;
    std::uint64_t sequence = 0;  // counts the index writes; 0 before the first
    // Only while a step is under way, and only when it changes the companion.
    std::optional<CompanionSides> companion = std::nullopt;
    // Only for a history with a branch, or whose numbers no longer start at 1.
    std::optional<HistoryTree> tree = std::nullopt;

    // Every data file the record names: the steps', then the companion's.
    std::vector<std::uint64_t> FileIds() const;

    bool operator==(const HistoryRecord&) const = default;
};

// The bytes of an index file: magic, version, length, the record, and the
// CRC-32 of all before it. Version 2 adds each step's time; version 3 each
// data file's packing, the length of parameters that have no fixed one and
// the companion of a step under way; version 4 the tree (HistoryTree),
// written only for a record that has one. A record is
// written in the lowest version that holds it (one with no step of known
// time as version 1), so that those on disks keep their bytes and an older
// build keeps reading what it can.
class HistoryIndex {
public:
    // Bounds that keep an index small whatever the steps' sizes.
    static constexpr std::size_t kMaxSteps = 1000;
    static constexpr std::size_t kMaxDescriptionBytes = 1024;
    // Far above what kMaxSteps steps with their descriptions and times take
    // (about 1.1 MiB at most), so only a damaged file comes near it.
    static constexpr std::uint64_t kMaxBytes = std::uint64_t{4} << 20;
    // A kind's parameter bytes when they have no fixed length: each step
    // of it carries its length (version 3 on), up to kMaxVariableParams.
    static constexpr std::size_t kVariableParams = SIZE_MAX;
    static constexpr std::size_t kMaxVariableParams = std::size_t{1} << 16;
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
