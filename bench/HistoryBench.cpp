// The same insertions made through the movie session, so that every change
// first keeps its old bytes in the undo history, and the undo of them.
#include "bench/HistoryBench.h"
#include "bench/BenchMemory.h"
#include "bench/SessionMovie.h"

#include <benchmark/benchmark.h>

namespace plix {
namespace {

constexpr std::int32_t kFrames = 1'000'000;
constexpr std::int32_t kLongFrames = 10'000'000;
constexpr FrameBytes kPattern{0x00, 0x5A, 0xFF};

SessionMovie& Movie()
{
    static SessionMovie movie(kFrames);
    return movie;
}

void InsertWithHistory(benchmark::State& state, const ByteSelection& selection)
{
    MovieSession& session = Movie().session;
    for (auto _ : state)
        if (session.Overwrite(1, kFrames, kPattern, selection) != MovieSession::Outcome::Done)
            state.SkipWithError("the insertion failed");
}

}  // namespace

void BM_PeakMemory10MFramesWithHistory(benchmark::State& state)
{
    SessionMovie movie(kLongFrames);
    const double before = CurrentRssMiB();
    for (auto _ : state)
        if (movie.session.Overwrite(1, kLongFrames, kPattern, ByteSelection{true, true, true}) !=
            MovieSession::Outcome::Done)
            state.SkipWithError("the insertion failed");
    const double after = PeakRssMiB();
    state.counters["peak_rss_MiB"] = after;
    state.counters["insert_peak_over_start_MiB"] = after - before;
}

void BM_InsertAllBytesWithHistory(benchmark::State& state)
{
    InsertWithHistory(state, ByteSelection{true, true, true});
}

void BM_InsertByte2OnlyWithHistory(benchmark::State& state)
{
    InsertWithHistory(state, ByteSelection{false, true, false});
}

// Only the undo is timed; the insertion it takes back is made untimed.
void BM_UndoAllBytes(benchmark::State& state)
{
    MovieSession& session = Movie().session;
    for (auto _ : state) {
        state.PauseTiming();
        const MovieSession::Outcome inserted =
            session.Overwrite(1, kFrames, kPattern, ByteSelection{true, true, true});
        state.ResumeTiming();
        if (inserted != MovieSession::Outcome::Done || session.Undo() != MovieSession::Outcome::Done)
            state.SkipWithError("the insertion or its undo failed");
    }
}

}  // namespace plix
