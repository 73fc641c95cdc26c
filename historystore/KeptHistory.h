#pragma once

#include "changes/HistoryStep.h"
#include "fileio/FileIdentity.h"
#include "history/HistoryIndex.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace plix {

// A step's data file and what it takes on disk, which the limit counts.
struct KeptFile {
    DataFile file;
    std::uint64_t storedBytes = 0;
};

// What a drop for the history's limit took.
struct DroppedSteps {
    // Where each branch dropped from, whole or in part, left the current
    // path: the number of its first step.
    std::vector<std::uint64_t> branchStarts;
    std::size_t steps = 0;  // every step dropped, on those branches or the path's oldest
    std::size_t Branches() const { return branchStarts.size(); }
};

// What the index on disk says, with its steps in the movie's terms: every
// step kept, in the order made, each with its data file and its place in
// the tree (StepLink).
struct KeptHistory {
    FileIdentity identity;
    std::vector<HistoryStep> steps;
    std::vector<KeptFile> files;  // one per step
    std::vector<StepLink> links;  // one per step
    std::uint64_t current = 0;    // the step the movie is at; 0 for the oldest state
    Unfinished pending = Unfinished::None;
    std::uint64_t underWay = 0;  // the step being made, redone or undone
    bool redoing = false;        // Applying a step made before
    std::uint64_t nextFileId = 1;
    std::uint64_t nextNumber = 1;
    std::uint64_t sequence = 0;
    std::optional<CompanionSides> companion;

    // The record's steps decoded, with their files' sizes; nothing when one
    // names no change.
    static std::optional<KeptHistory> From(const HistoryRecord& record,
                                           const std::vector<std::uint64_t>& storedBytes);
    // As the index keeps it: with a tree only when it is not one line
    // numbered from 1 or is redoing, so that such a history keeps an older
    // build's bytes.
    HistoryRecord ToRecord() const;

    // Every data file named, the companion's too.
    bool Names(std::uint64_t id) const;
    std::uint64_t StoredBytes() const;
    // Where each step of the current branch is: the path to the current
    // step (or to the one being made or redone), then on as Redo goes;
    // through `route` instead when that lies ahead of it.
    std::vector<std::size_t> Line(std::uint64_t route = 0) const;
    // How many steps lead from the oldest state to the current one.
    std::size_t Depth() const;

    // Adds a step after the current one, as being made.
    void Add(const HistoryStep& step, const KeptFile& file);
    // Drops one step to make room: the least recently visited leaf off the
    // path to the current step, or when there is none the path's oldest;
    // the steps the `bookmarked` states need only once nothing else is
    // left, and only when `mayDropBookmarked` (false, dropping nothing, when
    // one would go and may not).
    bool DropForRoom(DroppedSteps& dropped, std::span<const std::uint64_t> bookmarked,
                     bool mayDropBookmarked);
    // Drops step `number` and every step after it.
    void DropSubtree(std::uint64_t number);
    // Keeps the steps `keep` marks; a kept step whose parent goes comes
    // after the oldest state, as does the current one if it goes.
    void Keep(const std::vector<bool>& keep);
    // The movie is at step `number` now, as of index write `sequence`.
    void Visit(std::uint64_t number, std::uint64_t sequence);
    // Visits say which branch Redo takes; without a branch they say nothing.
    void ForgetVisitsWithoutBranch();
};

}  // namespace plix
