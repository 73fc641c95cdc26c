/*
 * Flattens a movie's branching history into a list of rows, with an indent for each branch. The
 * session overload gathers the steps, links, current line and unfinished step, hands them to the
 * span overload, then adds bookmark names to the finished rows. The span overload builds a step
 * tree from the links and walks it with an explicit stack, and StepFramesText words the frames of
 * each step. Steps are referred to both by number, where 0 is the oldest state, and by position in
 * `all`, which `links` shares.
 */
#include "historyview/HistoryRows.h"

#include "history/StepTree.h"
#include "session/MovieSession.h"

#include <algorithm>

namespace plix {

std::vector<HistoryRow> HistoryRows(std::span<const HistoryStep> all, std::span<const StepLink> links,
                                    std::span<const std::size_t> line, std::uint64_t current,
                                    std::optional<std::uint64_t> unfinished)
{
    const StepTree tree(links);
    const std::vector<std::size_t> path = tree.PathTo(current);
    std::vector<HistoryRow> rows;
    rows.push_back({0, 0, 0, kOpenedRowWords, "", std::nullopt, current == 0, false, false, {}});
    const auto add = [&](std::size_t at, std::size_t indent) {
        const HistoryStep& step = all[at];
        const std::uint64_t number = links[at].number;
        rows.push_back({number, links[at].parent, indent, step.description,
                        StepFramesText(step.change->Metrics()), step.madeMs, number == current,
                        std::ranges::find(path, at) == path.end(), unfinished == number, {}});
    };
    // Depth first, the branch each row goes on along before the others it
    // leaves: the whole current branch, then what branches off it, last fork first.
    struct Pending {
        std::size_t at;
        std::size_t indent;
    };
    std::vector<Pending> stack;
    // Goes through the children backwards, so the stack gives them back in the order the tree
    // lists them. `onward` is pushed last and so popped first, at its parent's indent; the others
    // lie one deeper.
    const auto push = [&](std::uint64_t from, std::optional<std::size_t> onward, std::size_t indent) {
        const std::vector<std::size_t> children = tree.Children(from);
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            if (*child != onward) stack.push_back({*child, indent + 1});
        if (onward) stack.push_back({*onward, indent});
    };
    // Along the current branch where a row is on it, else as Redo would go.
    const auto onwardOf = [&](std::uint64_t from) -> std::optional<std::size_t> {
        // The first step of the line follows state 0, each later one the step before it. With
        // steps 1, 2 and 3 on the line, from 1 finds step 2, while from 3 finds nothing here and
        // the tree decides.
        for (std::size_t i = 0; i < line.size(); ++i)
            if ((i == 0 ? 0 : links[line[i - 1]].number) == from) return line[i];
        return tree.NextOf(from);
    };
    push(0, onwardOf(0), 0);
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        add(next.at, next.indent);
        const std::uint64_t number = links[next.at].number;
        push(number, onwardOf(number), next.indent);
    }
    return rows;
}

std::vector<HistoryRow> HistoryRows(const MovieSession& session)
{
    const std::vector<std::size_t>& line = session.HistoryLine();
    const std::vector<StepLink>& links = session.HistoryLinks();
    std::optional<std::uint64_t> unfinished;
    // The session counts the unfinished step along the line, so `line` turns it into a position
    // before its number is read.
    if (const std::optional<std::size_t> at = session.UnfinishedStep(); at && *at < line.size())
        unfinished = links[line[*at]].number;
    std::vector<HistoryRow> rows =
        HistoryRows(session.AllHistorySteps(), links, line, session.CurrentStep(), unfinished);
    for (const Bookmark& bookmark : session.Bookmarks())
        for (HistoryRow& row : rows)
            if (row.number == bookmark.step) row.bookmarks.push_back(bookmark.name);
    return rows;
}

std::string StepFramesText(const ChangeMetrics& metrics)
{
    if (metrics.flagChanged) return kNoFramesText;
    // A shift covers the frames it removes or inserts at its first frame.
    const std::int64_t last =
        metrics.lastFrame >= metrics.firstFrame
            ? metrics.lastFrame
            : std::int64_t{metrics.firstFrame} + std::max(metrics.framesRemoved, metrics.framesInserted) - 1;
    // Ten frames inserted at 100 end at 100 + 10 - 1 = 109 and read "100 to 109"; one inserted at
    // 5 ends at 5 and reads "5".
    if (last <= metrics.firstFrame) return std::to_string(metrics.firstFrame);
    return std::to_string(metrics.firstFrame) + " to " + std::to_string(last);
}

}  // namespace plix
