// The alignment of two movies (MovieAlign, diff's default) against one
// sequential read of both files from the page cache (and, but for the
// longest, from the disk): a few hunks in 10,000,000 frames, 1,000 scattered
// ones in 100,000,000 (with the memory it adds), and two unrelated movies,
// whose stretch is set frame by frame.
#include "bench/BenchMemory.h"
#include "bench/BenchTiming.h"
#include "bench/MoviePair.h"
#include "bench/SequentialRead.h"
#include "lookup/MovieAlign.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

namespace plix {
namespace {

using bench::Median;
using bench::Milliseconds;

constexpr int kRounds = 5;

struct Expected {
    std::uint64_t inserted = 0;
    std::uint64_t deleted = 0;
    std::uint64_t changed = 0;
    bool allAligned = true;
};

// Each round: both files read (filling the cache), read again, timed, then
// aligned; with `cold` the same again with both files dropped from the cache
// before the read and before the alignment. Counters: the medians, their
// ratio and the alignment's peak above its start.
void AlignAgainstRead(benchmark::State& state, const MoviePair& pair, const Expected& expected, int rounds,
                      bool cold = false)
{
    std::vector<double> reads, aligns, coldReads, coldAligns;
    double peak = 0;
    const auto readBoth = [&] {
        (void)ReadWhole(pair.MovieA().Path());
        (void)ReadWhole(pair.MovieB().Path());
    };
    const auto dropBoth = [&] {
        DropFromCache(pair.MovieA().Path());
        DropFromCache(pair.MovieB().Path());
    };
    const auto align = [&] {
        AlignOutcome outcome;
        const double milliseconds = Milliseconds([&] {
            const double start = CurrentRssMiB();
            ResetPeakRss();
            MovieAlign movies(pair.A(), pair.B());
            outcome = movies.Run([](const AlignHunk&) { return true; }, nullptr);
            peak = std::max(peak, PeakRssSinceResetMiB() - start);
        });
        if (outcome.kind != CompareOutcome::Kind::Done || outcome.inserted != expected.inserted ||
            outcome.deleted != expected.deleted || outcome.changed != expected.changed ||
            outcome.allAligned != expected.allAligned)
            state.SkipWithError("the alignment found other hunks than were made");
        state.counters["hunks"] = static_cast<double>(outcome.hunks);
        return milliseconds;
    };
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            readBoth();
            reads.push_back(Milliseconds(readBoth));
            aligns.push_back(align());
            if (!cold) continue;
            dropBoth();
            coldReads.push_back(Milliseconds(readBoth));
            dropBoth();
            coldAligns.push_back(align());
        }
    }
    state.counters["read_both_ms"] = Median(reads);
    state.counters["align_ms"] = Median(aligns);
    state.counters["align_x_read"] = Median(aligns) / Median(reads);
    state.counters["align_peak_over_start_MiB"] = peak;
    if (!cold) return;
    state.counters["cold_read_both_ms"] = Median(coldReads);
    state.counters["cold_align_ms"] = Median(coldAligns);
    state.counters["cold_align_x_read"] = Median(coldAligns) / Median(coldReads);
}

// An insertion of 37 frames, a deletion of 100 and 60 changed.
void BM_AlignThreeHunks10M(benchmark::State& state)
{
    const MoviePair pair(10'000'000, {{2'000'000, 0, 37}, {5'000'000, 100, 0}, {8'000'000, 60, 60}});
    AlignAgainstRead(state, pair, {37, 100, 60}, kRounds, true);
}

// 1,000 hunks of 1 to 20 frames, one every 100,000 frames or so, of each kind.
void BM_Align1000Hunks100M(benchmark::State& state)
{
    std::mt19937 random(4);
    std::vector<PairEdit> edits;
    Expected expected;
    for (int h = 0; h < 1000; ++h) {
        const auto size = static_cast<std::int32_t>(1 + random() % 20);
        const std::int64_t at = std::int64_t{h} * 100'000 + 1'000 + random() % 90'000;
        switch (h % 3) {
            case 0:
                edits.push_back({at, 0, size});
                expected.inserted += static_cast<std::uint64_t>(size);
                break;
            case 1:
                edits.push_back({at, size, 0});
                expected.deleted += static_cast<std::uint64_t>(size);
                break;
            default:
                edits.push_back({at, size, size});
                expected.changed += static_cast<std::uint64_t>(size);
                break;
        }
    }
    const MoviePair pair(100'000'000, edits);
    AlignAgainstRead(state, pair, expected, 3);
}

// Random input in both: no anchor, so the whole stretch is set frame by
// frame, where by chance frame 917,120 is the same in both.
void BM_AlignUnrelated1M(benchmark::State& state)
{
    const MoviePair pair(1'000'000);
    AlignAgainstRead(state, pair, {0, 0, 999'999, false}, kRounds, true);
}

BENCHMARK(BM_AlignThreeHunks10M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Align1000Hunks100M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_AlignUnrelated1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace plix
