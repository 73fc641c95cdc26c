// The history as a tree against a reference model: changes made after undo
// at several depths, undo, redo along the branch last taken, walks to any
// step, cancelled, failed and restored changes, the step limit dropping
// branches, and restarts in between, each compared whole with the model.
#include "changes/MaskedWrite.h"
#include "fileio/FileChannels.h"
#include "history/StepTree.h"
#include "historystore/HistoryStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace plix {
namespace {

using testing::Bytes;
using testing::TempDir;

// Step n writes frame n; its old bytes are three bytes made from n.
HistoryStep StepNumbered(std::uint64_t n)
{
    const auto frame = static_cast<std::int32_t>(n);
    HistoryStep step{"step " + std::to_string(n),
                     MaskedWrite::Make(RecordEdit{frame, frame, 1, {0x00, 0x00, 0x00}, {0x01, 0x02, 0x03}})};
    step.lengthBefore = 64 + 3 * 1000;
    step.oldOffset = 64 + 3 * (n - 1);
    step.oldSize = 3;
    return step;
}

Bytes OldOf(std::uint64_t n)
{
    return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), 0x5A};
}

// What the history should be, kept the plainest way.
struct Model {
    struct Node {
        std::uint64_t number;
        std::uint64_t parent;
        std::uint64_t visited;
    };
    std::vector<Node> nodes;  // in the order made
    std::uint64_t current = 0;
    std::uint64_t next = 1;
    std::uint64_t clock = 0;
    std::size_t maxSteps;

    const Node* Find(std::uint64_t number) const
    {
        for (const Node& node : nodes)
            if (node.number == number) return &node;
        return nullptr;
    }
    Node* Find(std::uint64_t number) { return const_cast<Node*>(std::as_const(*this).Find(number)); }
    std::vector<std::uint64_t> Path(std::uint64_t to) const
    {
        std::vector<std::uint64_t> path;
        for (const Node* node = Find(to); node; node = Find(node->parent))
            path.insert(path.begin(), node->number);
        return path;
    }
    bool HasChildren(std::uint64_t number) const
    {
        return std::ranges::any_of(nodes, [&](const Node& node) { return node.parent == number; });
    }
    // Redo goes to the child whose branch was taken last; of a tie the newest.
    std::optional<std::uint64_t> Onward(std::uint64_t from) const
    {
        const Node* best = nullptr;
        for (const Node& node : nodes)
            if (node.parent == from && (!best || node.visited >= best->visited)) best = &node;
        return best ? std::optional(best->number) : std::nullopt;
    }
    std::vector<std::uint64_t> Line() const
    {
        std::vector<std::uint64_t> line = Path(current);
        for (auto next = Onward(current); next; next = Onward(*next)) line.push_back(*next);
        return line;
    }
    void Visit(std::uint64_t number)
    {
        current = number;
        if (Node* node = Find(number)) node->visited = ++clock;
    }
    // Room for one more: the least recently visited leaf off the path to the
    // current step (of a tie the newest), else the path's oldest step.
    void MakeRoom()
    {
        while (!nodes.empty() && nodes.size() + 1 > maxSteps) {
            const std::vector<std::uint64_t> path = Path(current);
            const Node* leaf = nullptr;
            for (const Node& node : nodes)
                if (std::ranges::find(path, node.number) == path.end() && !HasChildren(node.number) &&
                    (!leaf || node.visited <= leaf->visited))
                    leaf = &node;
            const std::uint64_t gone = leaf ? leaf->number : path.front();
            for (Node& node : nodes)
                if (node.parent == gone) node.parent = 0;
            if (current == gone) current = 0;
            std::erase_if(nodes, [&](const Node& node) { return node.number == gone; });
        }
    }
    // A new step after the current one, being made; its number.
    std::uint64_t Make()
    {
        MakeRoom();
        nodes.push_back({next, current, ++clock});
        return next++;
    }
};

// One run of the program over a state folder; a new one is a restart.
struct ProgramRun {
    ProgramRun(const std::string& state, const FileIdentity& movie, std::size_t maxSteps)
        : store(channels, state, HistoryStore::kDefaultLimitBytes, maxSteps)
    {
        EXPECT_TRUE(store.Attach(movie));
    }
    FileChannels channels;
    HistoryStore store;
};

class HistoryTreeTest : public ::testing::Test {
protected:
    void Start(std::size_t maxSteps)
    {
        model.maxSteps = maxSteps;
        run.emplace(state, movie, maxSteps);
    }
    HistoryStore& Store() { return run->store; }

    Status Keep(std::uint64_t number)
    {
        if (Status started = Store().StartStep(StepNumbered(number)); !started) return started;
        if (Status appended = Store().AppendOld(OldOf(number)); !appended) return appended;
        return Store().SealStep();
    }
    void Change()
    {
        const std::uint64_t number = model.Make();
        ASSERT_TRUE(Keep(number));
        ASSERT_TRUE(Store().Finish(movie));
        model.Visit(number);
    }
    // Cancelled once the step was kept: the movie put back, the step forgotten.
    void Cancel()
    {
        const std::uint64_t number = model.Make();
        ASSERT_TRUE(Keep(number));
        ASSERT_TRUE(Store().Resolve(false, movie));
        std::erase_if(model.nodes, [&](const Model::Node& node) { return node.number == number; });
        model.next = number;  // never a step, so its number is the next one's
    }
    // Failed before it was kept: nothing of it.
    void Fail()
    {
        ASSERT_TRUE(Store().StartStep(StepNumbered(model.next)));
        Store().AbandonStep();
    }
    // Cut short and put back on opening: it stays, to be made again.
    void Restored()
    {
        ASSERT_TRUE(Keep(model.Make()));
        ASSERT_TRUE(Store().Resolve(true, movie));
    }
    void Undo()
    {
        ASSERT_TRUE(Store().StartUndo());
        ASSERT_TRUE(Store().Finish(movie));
        model.Visit(model.Find(model.current)->parent);
    }
    void Redo()
    {
        ASSERT_TRUE(Store().StartRedo());
        ASSERT_TRUE(Store().Finish(movie));
        model.Visit(model.Line()[model.Path(model.current).size()]);
    }
    // Undo down to the step shared with the branch of `number`, redo up it.
    void GoTo(std::uint64_t number)
    {
        while (!StepTree(Store().Links()).Leads(Store().Current(), number)) {
            Undo();
            if (::testing::Test::HasFatalFailure()) return;
        }
        Store().SetRoute(number);
        const std::vector<std::uint64_t> path = model.Path(number);
        const auto shared = std::ranges::find(path, model.current);
        for (auto step = shared == path.end() ? path.begin() : shared + 1; step != path.end(); ++step) {
            ASSERT_TRUE(Store().StartRedo());
            ASSERT_TRUE(Store().Finish(movie));
            model.Visit(*step);
        }
        Store().SetRoute(0);
        EXPECT_EQ(Store().Current(), number);
    }
    void Restart() { run.emplace(state, movie, model.maxSteps); }

    // The store says exactly what the model does: every step, its place and
    // its old bytes, the current one and the branch Undo and Redo follow.
    void ExpectAsModel()
    {
        HistoryStore& store = Store();
        std::ostringstream want, got;
        for (const Model::Node& node : model.nodes) want << node.number << "<" << node.parent << " ";
        for (std::size_t i = 0; i < store.AllSteps().size(); ++i) {
            got << store.Links()[i].number << "<" << store.Links()[i].parent << " ";
            EXPECT_EQ(store.AllSteps()[i], StepNumbered(store.Links()[i].number));
        }
        ASSERT_EQ(got.str(), want.str()) << "the steps and what each came after";
        EXPECT_EQ(store.Current(), model.current);
        EXPECT_EQ(store.Pending(), Unfinished::None);
        std::vector<std::uint64_t> line;
        for (const std::size_t at : store.Line()) line.push_back(store.Links()[at].number);
        EXPECT_EQ(line, model.Line()) << "the current branch";
        EXPECT_EQ(store.Applied(), model.Path(model.current).size());
        for (std::size_t i = 0; i < line.size(); ++i) {
            Bytes old(3);
            const Result<std::size_t> read = store.ReadOld(i, 0, old);
            ASSERT_TRUE(read);
            EXPECT_EQ(old, OldOf(line[i])) << "step " << line[i];
        }
    }

    // One sequence of the table: c change, u undo, r redo, gN go to step N,
    // x cancel, f fail, k restored, R restart.
    void Play(const std::string& ops)
    {
        std::istringstream words(ops);
        for (std::string op; words >> op;) {
            SCOPED_TRACE("after " + op);
            switch (op[0]) {
                case 'c':
                    Change();
                    break;
                case 'u':
                    Undo();
                    break;
                case 'r':
                    Redo();
                    break;
                case 'g':
                    GoTo(std::stoull(op.substr(1)));
                    break;
                case 'x':
                    Cancel();
                    break;
                case 'f':
                    Fail();
                    break;
                case 'k':
                    Restored();
                    break;
                case 'R':
                    Restart();
                    break;
                default:
                    FAIL() << "no op " << op;
            }
            if (::testing::Test::HasFatalFailure()) return;
            ExpectAsModel();
        }
    }

    TempDir dir;
    std::string state = dir.File("state");
    FileIdentity movie = FileChannels().IdentityOf(dir.Write("movie.pxr", Bytes(80, 0x11))).Value();
    Model model;
    std::optional<ProgramRun> run;
};

TEST_F(HistoryTreeTest, EverySequenceOfStepsLeavesTheTreeTheModelHasAndARestartKeepsIt)
{
    const struct {
        const char* why;
        std::size_t maxSteps;
        const char* ops;
    } cases[] = {
        {"a change after one undo starts a branch", 100, "c c c u c"},
        {"changes after undo at several depths", 100, "c c c c u u c u c u u c u u c"},
        {"redo follows the branch last taken", 100, "c c u c u u r r u u g2 u r u u r r"},
        {"walks between branches", 100, "c c c u u c c g3 g5 g0 g4 g1 g2 r"},
        {"cancelled and failed changes drop nothing", 100, "c c c u u x f r r x u f u"},
        {"a change put back stays to be made again, and redo takes it", 100, "c c u k r u u r"},
        {"restarts between all of it", 100, "c c u R c R g2 R u R r R c u u R r"},
        {"the limit drops the branch visited least recently, leaf first", 5, "c c c u u c c g3 g5 c c"},
        {"then the oldest steps of the path", 3, "c c u c c c c"},
        {"a limit of one step", 1, "c c u c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        model = Model{};
        Start(c.maxSteps);
        Play(c.ops);
        Restart();
        ExpectAsModel();
        run.reset();
        std::filesystem::remove_all(state);
    }
}

// Steps 1-2-3, and 4 after 1 where the movie is; step 1's data file is
// damaged. Undo and redo still reach 2, 3 and 4 from the movie's state
// without passing it, through the state after 1, which becomes the oldest.
TEST_F(HistoryTreeTest, ADamagedStepCostsOnlyWhatCannotBeReachedWithoutPassingIt)
{
    Start(100);
    Play("c c c u u c");
    run.reset();
    const std::string data =
        state + "/" + std::to_string(movie.device) + "-" + std::to_string(movie.inode) + "/1.old";
    Bytes spoiled = TempDir::Read(data);
    spoiled[spoiled.size() / 2] ^= 0x01;
    std::filesystem::remove(data);
    dir.Write(data.substr(dir.Path().size() + 1), spoiled);
    run.emplace(state, movie, 100);
    std::vector<StepLink> links = Store().Links();
    EXPECT_EQ(links, (std::vector<StepLink>{
                         {2, 0, links[0].visited}, {3, 2, links[1].visited}, {4, 0, links[2].visited}}));
    EXPECT_EQ(Store().Current(), 4u);
    model.nodes = {{2, 0, 0}, {3, 2, 0}, {4, 0, 1}};
    model.clock = 1;
    Play("u g3 g4 u");
}

TEST_F(HistoryTreeTest, ALongRandomSequenceUnderATightLimitStaysAsTheModel)
{
    Start(7);
    std::mt19937 random(2027);
    std::string ops;
    for (int i = 0; i < 400; ++i) {
        const int pick = static_cast<int>(random() % 100);
        const bool canUndo = model.current != 0;
        const bool canRedo = model.Line().size() > model.Path(model.current).size();
        if (pick < 30) {
            ops += "c ";
        } else if (pick < 50 && canUndo) {
            ops += "u ";
        } else if (pick < 62 && canRedo) {
            ops += "r ";
        } else if (pick < 80 && !model.nodes.empty()) {
            ops += "g" + std::to_string(model.nodes[random() % model.nodes.size()].number) + " ";
        } else if (pick < 85) {
            ops += "x ";
        } else if (pick < 88) {
            ops += "f ";
        } else if (pick < 93) {
            ops += "k ";
        } else {
            ops += "R ";
        }
        // Played as drawn, so the model knows what can be undone next.
        const std::string one = ops.substr(ops.rfind(' ', ops.size() - 2) + 1);
        Play(one);
        if (HasFailure()) {
            ADD_FAILURE() << "ops so far: " << ops;
            return;
        }
    }
}

}  // namespace
}  // namespace plix

namespace plix {
namespace {

// Off the path to step 6 (1-5-6): the branch 2-3 visited long ago and the
// leaf 4 later. Room for three steps takes 3, then 2, then 4, and counts
// two branches; then the oldest path step, whose branch is the movie's.
TEST(KeptHistoryDrops, LeastRecentlyVisitedLeafFirstAndEachBranchCountedOnce)
{
    KeptHistory kept;
    kept.links = {{1, 0, 9}, {2, 1, 4}, {3, 2, 3}, {4, 1, 7}, {5, 1, 10}, {6, 5, 11}};
    for (const StepLink& link : kept.links) {
        kept.steps.push_back(StepNumbered(link.number));
        kept.files.push_back({DataFile{link.number, 0, Packing::Zstd}, 10});
    }
    kept.current = 6;
    DroppedSteps dropped;
    std::vector<std::uint64_t> order;
    for (int i = 0; i < 4; ++i) {
        const std::vector<StepLink> before = kept.links;
        kept.DropForRoom(dropped, {}, false);
        for (const StepLink& link : before)
            if (!StepTree(kept.links).PositionOf(link.number)) order.push_back(link.number);
    }
    EXPECT_EQ(order, (std::vector<std::uint64_t>{3, 2, 4, 1}));
    EXPECT_EQ(dropped.branchStarts, (std::vector<std::uint64_t>{2, 4}));
    EXPECT_EQ(dropped.steps, 4u);
    ASSERT_EQ(kept.links.size(), 2u);
    EXPECT_EQ(kept.links[0].parent, 0u) << "step 5 now comes after the oldest state";
    EXPECT_EQ(kept.current, 6u);
    EXPECT_EQ(kept.StoredBytes(), 20u);
}

// The same tree with bookmarks: the order in which steps go while nothing a
// bookmarked state needs is touched, where the drops stop when they may not
// go on, and what they take when they may.
TEST(KeptHistoryDrops, TheStepsABookmarkedStateNeedsGoLastAndOnlyWhenAllowed)
{
    const struct {
        const char* fault;
        std::vector<std::uint64_t> bookmarked;
        std::vector<std::uint64_t> freely;   // dropped without leave, in order, until refused
        std::vector<std::uint64_t> allowed;  // then, with leave, until one step is left
    } cases[] = {
        {"a bookmarked leaf passed over", {3}, {4}, {3, 2, 1, 5}},
        {"a bookmarked path step keeps the path's oldest", {5}, {3, 2, 4}, {1, 5}},
        {"a bookmark of the oldest state keeps the path's oldest", {0}, {3, 2, 4}, {1, 5}},
        {"a bookmark of the movie's state", {6}, {3, 2, 4}, {1, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        KeptHistory kept;
        kept.links = {{1, 0, 9}, {2, 1, 4}, {3, 2, 3}, {4, 1, 7}, {5, 1, 10}, {6, 5, 11}};
        for (const StepLink& link : kept.links) {
            kept.steps.push_back(StepNumbered(link.number));
            kept.files.push_back({DataFile{link.number, 0, Packing::Zstd}, 10});
        }
        kept.current = 6;
        DroppedSteps dropped;
        const auto dropAll = [&](bool allowed) {
            std::vector<std::uint64_t> order;
            while (kept.links.size() > 1) {
                const std::vector<StepLink> before = kept.links;
                if (!kept.DropForRoom(dropped, c.bookmarked, allowed)) {
                    EXPECT_EQ(kept.links, before) << "a refused drop took something";
                    break;
                }
                for (const StepLink& link : before)
                    if (!StepTree(kept.links).PositionOf(link.number)) order.push_back(link.number);
            }
            return order;
        };
        EXPECT_EQ(dropAll(false), c.freely);
        EXPECT_EQ(dropAll(true), c.allowed);
    }
}

}  // namespace
}  // namespace plix
