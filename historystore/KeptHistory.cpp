/*
 * Turns the index record read from disk into parallel vectors of steps, data files and tree links,
 * lets the store change them in memory, and turns them back into a record to write. One position
 * means the same step in all three vectors, so code that removes a step erases from all of them.
 * Links name steps by number, not position, and number 0 stands for the oldest state, before any
 * step. Add leaves a step pending with the current step unmoved; Visit moves it. Questions about
 * paths and branches go to a StepTree built from the links for that call.
 */
#include "historystore/KeptHistory.h"

#include "changes/StepCodec.h"
#include "history/StepTree.h"

#include <algorithm>
#include <set>

namespace plix {
namespace {

// Whether `links` are one line numbered from 1 with no visit, which an
// index without a tree says by saying nothing.
bool PlainLine(const std::vector<StepLink>& links, std::uint64_t nextNumber)
{
    // The fields are number, parent and visit, so three plain steps read {1, 0, 0}, {2, 1, 0}, {3,
    // 2, 0}.
    for (std::size_t i = 0; i < links.size(); ++i)
        if (links[i] != StepLink{i + 1, i, 0}) return false;
    // Two steps left of three have nextNumber 4, not 3, and so need a tree; without one a reader
    // would give the number 3 out again.
    return nextNumber == links.size() + 1;
}

}  // namespace

// `storedBytes` needs an entry for each of the record's steps, in the same order, since it is
// indexed without a check.
std::optional<KeptHistory> KeptHistory::From(const HistoryRecord& record,
                                             const std::vector<std::uint64_t>& storedBytes)
{
    KeptHistory kept;
    kept.identity = record.identity;
    for (std::size_t i = 0; i < record.steps.size(); ++i) {
        std::optional<HistoryStep> step = StepCodec::Decode(record.steps[i]);
        // One step that does not decode refuses the whole history, so no caller sees vectors with
        // a gap in them.
        if (!step) return std::nullopt;
        kept.steps.push_back(std::move(*step));
        kept.files.push_back({record.steps[i].file, storedBytes[i]});
        // An index without a tree holds one line numbered from 1.
        kept.links.push_back(record.tree ? record.tree->links[i] : StepLink{i + 1, i, 0});
    }
    kept.current = record.current;
    kept.pending = record.pending;
    if (record.tree) {
        kept.nextNumber = record.tree->nextNumber;
        kept.underWay = record.tree->underWay;
        kept.redoing = record.tree->redo;
    } else {
        kept.nextNumber = record.steps.size() + 1;
        // Without a tree the step under way follows from the position: at step 2, Applying means
        // step 3 and Reverting means step 2 itself.
        kept.underWay = record.pending == Unfinished::Applying    ? record.current + 1
                        : record.pending == Unfinished::Reverting ? record.current
                                                                  : 0;
    }
    kept.nextFileId = record.nextFileId;
    kept.sequence = record.sequence;
    kept.companion = record.companion;
    return kept;
}

HistoryRecord KeptHistory::ToRecord() const
{
    HistoryRecord record;
    record.identity = identity;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        record.steps.push_back(StepCodec::Encode(steps[i]));
        // The data file is held beside the step, not in it, so it is put into the record after
        // encoding.
        record.steps.back().file = files[i].file;
    }
    record.current = current;
    record.pending = pending;
    record.nextFileId = nextFileId;
    record.sequence = sequence;
    record.companion = companion;
    // A redo cut short must not read as a new change, which opening forgets.
    if (!PlainLine(links, nextNumber) || redoing)
        record.tree = HistoryTree{links, nextNumber, underWay, redoing};
    return record;
}

bool KeptHistory::Names(std::uint64_t id) const
{
    return std::ranges::any_of(files, [id](const KeptFile& file) { return file.file.id == id; }) ||
           (companion && companion->file.id == id);
}

std::uint64_t KeptHistory::StoredBytes() const
{
    std::uint64_t total = 0;
    for (const KeptFile& file : files) total += file.storedBytes;
    return total;
}

// The result holds positions in `steps`, `files` and `links`, not step numbers.
std::vector<std::size_t> KeptHistory::Line(std::uint64_t route) const
{
    const StepTree tree(links);
    // While a step is being applied `current` is still its parent, so the line must go through
    // `underWay` to include it. While one is reverted `current` is that step.
    std::uint64_t through = pending == Unfinished::Applying ? underWay : current;
    // A route on another branch, or behind the current step, is ignored and the usual line
    // returned.
    if (route != 0 && tree.Leads(through, route)) through = route;
    return tree.LineThrough(through);
}

std::size_t KeptHistory::Depth() const
{
    return StepTree(links).PathTo(current).size();
}

// `current` stays at the parent until the step is done. With current 1 and nextNumber 4 the new
// link is {4, 1, 0}, and the next step will get 5.
void KeptHistory::Add(const HistoryStep& step, const KeptFile& file)
{
    steps.push_back(step);
    files.push_back(file);
    links.push_back({nextNumber, current, 0});
    underWay = nextNumber++;
    pending = Unfinished::Applying;
    redoing = false;
}

// Needs at least one step. With no current step the path is empty, but then a leaf off the path
// exists, so `path.front()` below is reached only when the path has a step.
bool KeptHistory::DropForRoom(DroppedSteps& dropped, std::span<const std::uint64_t> bookmarked,
                              bool mayDropBookmarked)
{
    const StepTree tree(links);
    const std::vector<std::size_t> path = tree.PathTo(current);
    const auto onPath = [&](std::size_t at) { return std::ranges::find(path, at) != path.end(); };
    // A bookmarked state needs every step on the way to it, and the oldest
    // state they all start from, which the path's oldest step's drop makes another.
    std::vector<bool> held(links.size(), false);
    // Dropping the path's oldest step moves the oldest state forward, which would change what the
    // bookmarked steps start from.
    if (!bookmarked.empty() && !path.empty()) held[path.front()] = true;
    for (const std::uint64_t step : bookmarked)
        for (const std::size_t at : tree.PathTo(step)) held[at] = true;
    // Only leaves qualify, so a branch is eaten from its tip and no step loses the parent it
    // builds on.
    const auto leafOffPath = [&](bool heldToo) {
        std::optional<std::size_t> leaf;
        for (std::size_t at = 0; at < links.size(); ++at) {
            if (onPath(at) || !tree.Children(links[at].number).empty() || (held[at] && !heldToo)) continue;
            // Of equal visits (those of a line, which keeps none) the newest.
            if (!leaf || links[at].visited <= links[*leaf].visited) leaf = at;
        }
        return leaf;
    };
    std::optional<std::size_t> leaf = leafOffPath(false);
    // Reached when all that could still go is held: a held leaf, or the path's held oldest step.
    // Held leaves are tried before the path.
    if (!leaf && (path.empty() || held[path.front()])) {
        if (!mayDropBookmarked) return false;
        leaf = leafOffPath(true);
    }
    if (leaf) {
        // Counted by where its branch leaves the path, so a branch eaten from its tip counts once.
        std::size_t start = *leaf;
        // With step 1 on the path and a branch 2, 3 off it, dropping 3 climbs to 2 and records 2.
        // Dropping 2 later finds that number already there.
        while (links[start].parent != 0 && !onPath(*tree.PositionOf(links[start].parent)))
            start = *tree.PositionOf(links[start].parent);
        if (std::ranges::find(dropped.branchStarts, links[start].number) == dropped.branchStarts.end())
            dropped.branchStarts.push_back(links[start].number);
    }
    const std::size_t at = leaf ? *leaf : path.front();
    // The path held only this step, so the movie's state now is the oldest state.
    if (!leaf && links[at].number == current) current = 0;
    // A path step goes only once nothing else is left beside it.
    for (StepLink& link : links)
        if (link.parent == links[at].number) link.parent = 0;
    ++dropped.steps;
    steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(at));
    files.erase(files.begin() + static_cast<std::ptrdiff_t>(at));
    links.erase(links.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

// With 0 this takes all steps, as a first step's parent is 0.
void KeptHistory::DropSubtree(std::uint64_t number)
{
    std::vector<bool> keep(links.size(), true);
    std::set<std::uint64_t> gone{number};
    // Parents come before their children.
    for (std::size_t at = 0; at < links.size(); ++at) {
        // One forward pass is enough: a parent's number is in `gone` before its children are
        // looked at.
        if (gone.contains(links[at].number) || gone.contains(links[at].parent)) {
            gone.insert(links[at].number);
            keep[at] = false;
        }
    }
    Keep(keep);
}

// `keep` is indexed by position and needs an entry for each link.
void KeptHistory::Keep(const std::vector<bool>& keep)
{
    std::set<std::uint64_t> kept;
    for (std::size_t at = 0; at < links.size(); ++at)
        if (keep[at]) kept.insert(links[at].number);
    // From the back, so that an erase does not shift the positions still to be looked at.
    for (std::size_t at = links.size(); at-- > 0;) {
        if (keep[at]) continue;
        steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(at));
        files.erase(files.begin() + static_cast<std::ptrdiff_t>(at));
        links.erase(links.begin() + static_cast<std::ptrdiff_t>(at));
    }
    for (StepLink& link : links)
        if (!kept.contains(link.parent)) link.parent = 0;
    if (!kept.contains(current)) current = 0;
}

// Number 0 has no link, so going to the oldest state moves `current` and marks no visit.
void KeptHistory::Visit(std::uint64_t number, std::uint64_t at)
{
    current = number;
    if (const std::optional<std::size_t> position = StepTree(links).PositionOf(number))
        links[*position].visited = at;
}

// With the visits cleared a line numbered from 1 passes PlainLine again, and ToRecord can leave
// the tree out.
void KeptHistory::ForgetVisitsWithoutBranch()
{
    if (StepTree(links).Branches()) return;
    for (StepLink& link : links) link.visited = 0;
}

}  // namespace plix
