// diff as a whole process over two unrelated 1,000,000-frame movies, where it
// prints every frame of both: its normal form against show writing the same
// frames, its JSON against xxd -c 3 over the same bytes.
#include "bench/CliProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace plix {
namespace {

constexpr std::int64_t kDiffFrames = 1'000'000;
constexpr int kTheyDiffer = 1;

// The two movies, varied bytes from other seeds, and their folders' state.
struct UnrelatedMovies {
    CliMovie a{kDiffFrames, true, 777};
    CliMovie b{kDiffFrames, true, 4242};
};

// Each iteration runs `command` over A, then over B; its time is both runs'.
void EachMovie(benchmark::State& state, std::vector<std::string> command)
{
    UnrelatedMovies movies;
    for (auto _ : state) {
        double seconds = 0;
        for (CliMovie* movie : {&movies.a, &movies.b}) {
            std::vector<std::string> line = command;
            line.push_back(movie->Path());
            const Finished finished = RunProcess(line, movie->FreshState(), false);
            if (finished.status != 0) state.SkipWithError("the process failed");
            seconds += finished.seconds;
        }
        state.SetIterationTime(seconds);
    }
}

void Diff(benchmark::State& state, const std::vector<std::string>& options)
{
    UnrelatedMovies movies;
    double peak = 0;
    for (auto _ : state) {
        std::vector<std::string> line{PLIX_CLI, "diff", movies.a.Path(), movies.b.Path()};
        line.insert(line.end(), options.begin(), options.end());
        const Finished finished = RunProcess(line, movies.a.FreshState(), false);
        Judge(state, finished, kTheyDiffer);
        peak = std::max(peak, finished.peakMiB);
    }
    state.counters["peak_rss_MiB"] = peak;
}

void BM_CliShowBothUnrelated1M(benchmark::State& state)
{
    EachMovie(state, {PLIX_CLI, "show"});
}

void BM_XxdBothUnrelated1M(benchmark::State& state)
{
    if (HaveXxd(state)) EachMovie(state, {kXxd, "-c", "3"});
}

void BM_CliDiffUnrelated1M(benchmark::State& state)
{
    Diff(state, {});
}

void BM_CliDiffJsonUnrelated1M(benchmark::State& state)
{
    Diff(state, {"--json"});
}

BENCHMARK(BM_CliShowBothUnrelated1M)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_XxdBothUnrelated1M)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_CliDiffUnrelated1M)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_CliDiffJsonUnrelated1M)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
}  // namespace plix
