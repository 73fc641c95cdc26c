// A switch between two branches of the history, each of 10 steps over
// 1,000,000 frames: the walk (GoToStep) against the same 10 undos and 10
// redos taken one by one, so that the walk is seen to cost nothing more.
#include "bench/SessionMovie.h"
#include "historyview/HistoryWalk.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace plix {
namespace {

constexpr std::int32_t kFrames = 1'000'000;
constexpr int kBranchSteps = 10;

// Steps 1 to 10 on one branch, 11 to 20 on the other, each writing every
// frame with bytes of its own; the movie at step 20.
struct Branches {
    Branches()
    {
        for (const int first : {0, kBranchSteps}) {
            for (int i = 0; i < kBranchSteps; ++i) {
                const auto mark = static_cast<std::uint8_t>(first + i + 1);
                if (movie.session.Overwrite(1, kFrames, FrameBytes{mark, 0x5A, mark},
                                            ByteSelection{true, true, true}) != MovieSession::Outcome::Done)
                    made = false;
            }
            for (int i = 0; first == 0 && i < kBranchSteps; ++i)
                made = made && movie.session.Undo() == MovieSession::Outcome::Done;
        }
    }
    // The tip of the other branch.
    std::uint64_t Other() const { return movie.session.CurrentStep() == 20 ? 10 : 20; }

    SessionMovie movie{kFrames};
    bool made = true;
};

Branches& Tree()
{
    static Branches branches;
    return branches;
}

void BM_BranchSwitchWalk(benchmark::State& state)
{
    Branches& tree = Tree();
    MovieSession& session = tree.movie.session;
    const StepCalls calls{[&session] { return session.Undo(); }, [&session] { return session.Redo(); }};
    if (!tree.made) state.SkipWithError("the branches could not be made");
    for (auto _ : state)
        if (GoToStep(session, tree.Other(), calls) != MovieSession::Outcome::Done)
            state.SkipWithError("the walk failed");
}

void BM_BranchSwitchStepByStep(benchmark::State& state)
{
    Branches& tree = Tree();
    MovieSession& session = tree.movie.session;
    if (!tree.made) state.SkipWithError("the branches could not be made");
    for (auto _ : state) {
        const std::uint64_t other = tree.Other();
        bool done = true;
        for (int i = 0; i < kBranchSteps; ++i) done = done && session.Undo() == MovieSession::Outcome::Done;
        session.HeadFor(other);
        for (int i = 0; i < kBranchSteps; ++i) done = done && session.Redo() == MovieSession::Outcome::Done;
        session.HeadFor(0);
        if (!done || session.CurrentStep() != other) state.SkipWithError("a step failed");
    }
}

BENCHMARK(BM_BranchSwitchWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BranchSwitchStepByStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plix
