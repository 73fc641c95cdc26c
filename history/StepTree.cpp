/*
 * Answers questions about a branching history from a flat list of links, each naming its parent by
 * step number. PathTo climbs from a step towards the oldest state, looking up each parent with
 * PositionOf; the walks between steps, the current line and the reachability test build on that
 * path. Nothing is cached, so each answer is worked out anew.
 */
#include "history/StepTree.h"

#include <algorithm>

namespace plix {

std::optional<std::size_t> StepTree::PositionOf(std::uint64_t number) const
{
    // Numbers rise with the positions.
    const auto found = std::ranges::lower_bound(m_links, number, {}, &StepLink::number);
    if (found == m_links.end() || found->number != number) return std::nullopt;
    return static_cast<std::size_t>(found - m_links.begin());
}

std::vector<std::size_t> StepTree::PathTo(std::uint64_t number) const
{
    std::vector<std::size_t> path;
    // The climb ends at a number no link has, which is how parent 0 stops it. Parents must be
    // lower than their step's number, or it could go round for ever.
    for (std::optional<std::size_t> at = PositionOf(number); at; at = PositionOf(m_links[*at].parent))
        path.push_back(*at);
    std::ranges::reverse(path);
    return path;
}

StepTree::Walk StepTree::WalkBetween(std::uint64_t from, std::uint64_t to) const
{
    const std::vector<std::size_t> down = PathTo(from);
    const std::vector<std::size_t> up = PathTo(to);
    std::size_t shared = 0;
    while (shared < down.size() && shared < up.size() && down[shared] == up[shared]) ++shared;
    Walk walk;
    // With paths {0, 1} and {0, 2} one entry is shared, so position 1 is undone and 2 redone.
    walk.undone.assign(down.rbegin(), down.rend() - static_cast<std::ptrdiff_t>(shared));
    walk.redone.assign(up.begin() + static_cast<std::ptrdiff_t>(shared), up.end());
    return walk;
}

bool StepTree::Leads(std::uint64_t from, std::uint64_t to) const
{
    if (from == 0) return to == 0 || PositionOf(to).has_value();
    const std::vector<std::size_t> path = PathTo(to);
    return std::ranges::any_of(path, [&](std::size_t at) { return m_links[at].number == from; });
}

std::vector<std::size_t> StepTree::Children(std::uint64_t number) const
{
    std::vector<std::size_t> children;
    for (std::size_t at = 0; at < m_links.size(); ++at)
        if (m_links[at].parent == number) children.push_back(at);
    return children;
}

std::optional<std::size_t> StepTree::NextOf(std::uint64_t number) const
{
    std::optional<std::size_t> next;
    // Children come oldest first, so >= lets the newer of equal visits win.
    for (const std::size_t at : Children(number))
        if (!next || m_links[at].visited >= m_links[*next].visited) next = at;
    return next;
}

std::vector<std::size_t> StepTree::LineThrough(std::uint64_t through) const
{
    std::vector<std::size_t> line = PathTo(through);
    for (std::optional<std::size_t> next = NextOf(through); next; next = NextOf(m_links[*next].number))
        line.push_back(*next);
    return line;
}

bool StepTree::Branches() const
{
    std::vector<std::uint64_t> parents;
    for (const StepLink& link : m_links) parents.push_back(link.parent);
    std::ranges::sort(parents);
    return std::ranges::adjacent_find(parents) != parents.end();
}

}  // namespace plix
