#pragma once

#include "history/HistoryIndex.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace plix {

// The tree a history's links make (HistoryTree), asked about by step
// number; 0 is the oldest state kept, before every step. Positions are
// indexes into the links, the order the steps were made in.
class StepTree {
public:
    explicit StepTree(std::span<const StepLink> links) : m_links(links) {}

    std::optional<std::size_t> PositionOf(std::uint64_t number) const;
    // The positions of the steps from the oldest state to step `number`,
    // oldest first; empty for 0 or a number the tree does not hold.
    std::vector<std::size_t> PathTo(std::uint64_t number) const;
    // The way from step `from` to step `to`: the positions undone, newest
    // first, down to the step both paths share, then those redone, oldest first.
    struct Walk {
        std::vector<std::size_t> undone;
        std::vector<std::size_t> redone;
    };
    Walk WalkBetween(std::uint64_t from, std::uint64_t to) const;
    // Whether the movie at step `from` reaches `to` by redos alone.
    bool Leads(std::uint64_t from, std::uint64_t to) const;
    // The positions of the steps that came after step `number`, oldest first.
    std::vector<std::size_t> Children(std::uint64_t number) const;
    // The step Redo takes from step `number`: the one whose branch was taken
    // last (of equal visits, the newest); none at a leaf.
    std::optional<std::size_t> NextOf(std::uint64_t number) const;
    // The current branch through step `through`: the path to it, then on by
    // NextOf to a leaf.
    std::vector<std::size_t> LineThrough(std::uint64_t through) const;
    // Whether some step has two steps after it (or two start at the oldest state).
    bool Branches() const;

private:
    std::span<const StepLink> m_links;
};

}  // namespace plix
