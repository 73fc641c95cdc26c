// plix-bench: the chunked insertion against one sequential write of the same
// bytes (the limit) and against writing every byte on its own (the naive form).
#include "bench/BenchMemory.h"
#include "bench/BenchMovie.h"
#include "bench/HistoryBench.h"
#include "bench/RatioReporter.h"
#include "changes/RecordEdits.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace plix {
namespace {

constexpr std::int32_t kFrames = 1'000'000;
constexpr std::int32_t kLongFrames = 10'000'000;
constexpr FrameBytes kPattern{0x00, 0x5A, 0xFF};

BenchMovie& Movie()
{
    static BenchMovie movie(kFrames);
    return movie;
}

void Insert(benchmark::State& state, const ByteSelection& selection)
{
    BenchMovie& bench = Movie();
    for (auto _ : state) {
        const Status done = ApplyRecordEdit(bench.movie, OverwriteEdit(1, kFrames, kPattern, selection));
        if (!done) state.SkipWithError("the insertion failed");
    }
}

void BM_PeakMemory10MFrames(benchmark::State& state)
{
    BenchMovie bench(kLongFrames);
    const double before = CurrentRssMiB();
    for (auto _ : state) {
        const Status done = ApplyRecordEdit(
            bench.movie, OverwriteEdit(1, kLongFrames, kPattern, ByteSelection{true, true, true}));
        if (!done) state.SkipWithError("the insertion failed");
    }
    const double after = PeakRssMiB();
    state.counters["peak_rss_MiB"] = after;
    // An upper bound on what the insertion added: the process's peak so far
    // over what was resident when it began.
    state.counters["insert_peak_over_start_MiB"] = after - before;
}

void BM_InsertAllBytes(benchmark::State& state)
{
    Insert(state, ByteSelection{true, true, true});
}

void BM_InsertByte2Only(benchmark::State& state)
{
    Insert(state, ByteSelection{false, true, false});
}

void BM_NaiveSingleByteWrites(benchmark::State& state)
{
    BenchMovie& bench = Movie();
    for (auto _ : state) {
        for (std::int64_t frame = 1; frame <= kFrames; ++frame) {
            for (std::size_t b = 0; b < kPattern.size(); ++b) {
                const auto offset = static_cast<std::uint64_t>(MovieFile::FrameOffset(frame)) + b;
                if (!bench.channels.Write(MovieFile::kChannel, offset, std::span(kPattern).subspan(b, 1))) {
                    state.SkipWithError("a write failed");
                    return;
                }
            }
        }
        if (!bench.channels.Sync(MovieFile::kChannel)) state.SkipWithError("the sync failed");
    }
}

// The limit: the same 3,000,000 bytes in one write, synced like the insertion.
void BM_SequentialWrite(benchmark::State& state)
{
    BenchMovie& bench = Movie();
    std::vector<std::uint8_t> records;
    records.reserve(static_cast<std::size_t>(kFrames) * kPattern.size());
    for (std::int32_t frame = 0; frame < kFrames; ++frame)
        records.insert(records.end(), kPattern.begin(), kPattern.end());
    for (auto _ : state) {
        if (!bench.channels.Write(MovieFile::kChannel, MovieFile::MovieHeaderSize, records) ||
            !bench.channels.Sync(MovieFile::kChannel))
            state.SkipWithError("the write failed");
    }
}

// The memory runs first, before anything else has raised the process's peak.
BENCHMARK(BM_PeakMemory10MFrames)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory10MFramesWithHistory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequentialWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAllBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertByte2Only)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAllBytesWithHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertByte2OnlyWithHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoAllBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaiveSingleByteWrites)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plix

int main(int argc, char** argv)
{
    // The window benchmarks run headless, and nothing they keep (the undo
    // history, the Frames window's place) goes among the user's own files.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const char* base = std::getenv("TMPDIR");
    std::string state = std::string(base && *base ? base : "/tmp") + "/plix-bench-state-XXXXXX";
    if (!mkdtemp(state.data())) return 1;
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(state));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    plix::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(state, ignored);
    return 0;
}
