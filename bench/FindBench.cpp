// Find over a 100,000,000-frame movie (300,000,000 record bytes) that holds
// no match, against one sequential read of the same file, with the file in
// the page cache (warm) and dropped from it before each (cold).
#include "bench/BenchMemory.h"
#include "bench/BenchMovie.h"
#include "bench/BenchTiming.h"
#include "bench/SequentialRead.h"
#include "lookup/FrameFind.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace plix {
namespace {

using bench::Median;
using bench::Milliseconds;

constexpr std::int32_t kFindFrames = 100'000'000;
constexpr int kRounds = 5;

// Each iteration is kRounds rounds of: the read and the search from a warm
// cache, then each again from a cold one, so both meet the disk alike.
void BM_Find100MFramesNoMatch(benchmark::State& state)
{
    // Nothing is held in any frame, so a search for a held button reads it all.
    BenchMovie bench(kFindFrames, BenchRecords::Released);
    const FindTarget heldA{FindKind::Held, 1, 5};
    const auto expected = static_cast<std::uint64_t>(MovieFile::FrameOffset(kFindFrames + 1));
    std::vector<double> warmRead, warmFind, coldRead, coldFind;
    double peak = 0;
    const auto read = [&] {
        if (ReadWhole(bench.Path(), FrameFind::kBlockBytes) != expected)
            throw std::runtime_error("the read came short");
    };
    const auto find = [&] {
        const double start = CurrentRssMiB();
        ResetPeakRss();
        FrameFind search(
            heldA, true, kFindFrames, [&bench](std::int32_t first, std::span<std::uint8_t> into) {
                return bench.movie.Read(static_cast<std::uint64_t>(MovieFile::FrameOffset(first)), into);
            });
        if (search.Next(0, FindDirection::Forward).kind != FindOutcome::Kind::NotFound)
            throw std::runtime_error("the search found a frame or failed");
        peak = std::max(peak, PeakRssSinceResetMiB() - start);
    };
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            read();  // fills the cache
            warmRead.push_back(Milliseconds(read));
            warmFind.push_back(Milliseconds(find));
            DropFromCache(bench.Path());
            coldRead.push_back(Milliseconds(read));
            DropFromCache(bench.Path());
            coldFind.push_back(Milliseconds(find));
        }
    }
    state.counters["warm_read_ms"] = Median(warmRead);
    state.counters["warm_find_ms"] = Median(warmFind);
    state.counters["warm_find_speed_over_read"] = Median(warmRead) / Median(warmFind);
    state.counters["cold_read_ms"] = Median(coldRead);
    state.counters["cold_find_ms"] = Median(coldFind);
    state.counters["cold_find_speed_over_read"] = Median(coldRead) / Median(coldFind);
    state.counters["find_peak_over_start_MiB"] = peak;
}

BENCHMARK(BM_Find100MFramesNoMatch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace plix
