// plix-cli-bench: the batch tool as whole processes, side by side with one
// process that writes the same bytes sequentially, `show` streaming a
// million frames into a pipe and against xxd (its text and its JSON, and
// find's JSON), and `paste` of a clip file of
// a million frames (and the memory of one of twenty million).
#include "bench/CliProcess.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace plix {
namespace {

constexpr std::int64_t kHeader = kCliMovieHeader;
constexpr std::int64_t kInsertFrames = 10'000'000;
constexpr std::int64_t kShowFrames = 1'000'000;
constexpr std::int64_t kPasteFrames = 1'000'000;
constexpr std::int64_t kLongPasteFrames = 20'000'000;

void BM_ProcessSequentialWrite10MFrames(benchmark::State& state)
{
    CliMovie movie(kInsertFrames, true);
    for (auto _ : state) {
        movie.Refill();
        Judge(state, RunProcess({PLIX_BENCH_WRITE, movie.Path(), std::to_string(kHeader),
                                 std::to_string(3 * kInsertFrames)},
                                movie.FreshState(), false));
    }
}

void CliInsert(benchmark::State& state, bool varied)
{
    CliMovie movie(kInsertFrames, varied);
    double peak = 0;
    for (auto _ : state) {
        movie.Refill();
        const Finished finished = RunProcess({PLIX_CLI, "insert", movie.Path(), "--start", "1", "--duration",
                                              std::to_string(kInsertFrames), "--hold", "1:RA,2:B"},
                                             movie.FreshState(), false);
        Judge(state, finished);
        peak = std::max(peak, finished.peakMiB);
    }
    state.counters["peak_rss_MiB"] = peak;
}

void BM_CliInsert10MFramesVaried(benchmark::State& state)
{
    CliInsert(state, true);
}

void BM_CliInsert10MFramesReleased(benchmark::State& state)
{
    CliInsert(state, false);
}

void BM_CliShow1MFrames(benchmark::State& state)
{
    CliMovie movie(kShowFrames, true);
    double peak = 0;
    double rate = 0;
    for (auto _ : state) {
        const Finished finished = RunProcess({PLIX_CLI, "show", movie.Path()}, movie.FreshState(), true);
        Judge(state, finished);
        // FRAME (7 digits wide for a million) |P1|P2|P3 and a line feed: 35 bytes a frame.
        if (finished.outputBytes != 35 * kShowFrames) state.SkipWithError("show printed the wrong amount");
        peak = std::max(peak, finished.peakMiB);
        rate = static_cast<double>(finished.outputBytes) / finished.seconds / 1e6;
    }
    state.counters["peak_rss_MiB"] = peak;
    state.counters["output_MB_per_s"] = rate;
}

// The clip a paste reads: what show prints of a movie of `frames` varied
// records other than the one pasted into.
class ClipFile {
public:
    explicit ClipFile(std::int64_t frames) : m_source(frames, true, 777)
    {
        if (RunProcess({PLIX_CLI, "show", m_source.Path()}, m_source.FreshState(), false, Path()).status != 0)
            throw std::runtime_error("show wrote no clip");
        ::sync();
    }
    ~ClipFile() { std::filesystem::remove(Path()); }
    std::string Path() const { return m_source.File("clip.txt"); }
    CliMovie& Source() { return m_source; }

private:
    CliMovie m_source;
};

// `frames` frames of `clip` pasted over a movie of as many varied records, history on.
Finished Paste(CliMovie& movie, const ClipFile& clip, std::int64_t frames)
{
    movie.Refill();
    return RunProcess({PLIX_CLI, "paste", movie.Path(), "--start", "1", "--clip", clip.Path(), "--duration",
                       std::to_string(frames)},
                      movie.FreshState(), false);
}

// The limit the paste is judged by, with show writing its clip: one write of
// the 3,000,000 bytes the paste writes into the movie, then a sync.
void BM_ProcessSequentialWrite1MFrames(benchmark::State& state)
{
    CliMovie movie(kPasteFrames, true);
    for (auto _ : state) {
        movie.Refill();
        Judge(state, RunProcess({PLIX_BENCH_WRITE, movie.Path(), std::to_string(kHeader),
                                 std::to_string(3 * kPasteFrames)},
                                movie.FreshState(), false));
    }
}

// show writing the clip the paste reads (to /dev/null), and xxd -c 3 over the same movie.
void BM_CliShowClip1MFrames(benchmark::State& state)
{
    CliMovie movie(kPasteFrames, true, 777);
    for (auto _ : state)
        Judge(state, RunProcess({PLIX_CLI, "show", movie.Path()}, movie.FreshState(), false));
}

void BM_Xxd1MFrames(benchmark::State& state)
{
    if (!HaveXxd(state)) return;
    CliMovie movie(kPasteFrames, true, 777);
    for (auto _ : state) Judge(state, RunProcess({kXxd, "-c", "3", movie.Path()}, movie.FreshState(), false));
}

// show --json and find --json writing every frame of the same movie as
// xxd reads, to /dev/null; their peak memory a counter.
void CliJson(benchmark::State& state, std::vector<std::string> arguments)
{
    CliMovie movie(kPasteFrames, true, 777);
    arguments.insert(arguments.begin() + 2, movie.Path());
    double peak = 0;
    for (auto _ : state) {
        const Finished finished = RunProcess(arguments, movie.FreshState(), false);
        // find's status is 0 when it found frames.
        Judge(state, finished);
        peak = std::max(peak, finished.peakMiB);
    }
    state.counters["peak_rss_MiB"] = peak;
}

void BM_CliShowJson1MFrames(benchmark::State& state)
{
    CliJson(state, {PLIX_CLI, "show", "--json"});
}

// Varied bytes change at nearly every frame, so nearly every frame number is written.
void BM_CliFindJson1MFrames(benchmark::State& state)
{
    CliJson(state, {PLIX_CLI, "find", "--changed", "--json"});
}

// A clip of `frames` frames pasted over as many, its process's peak memory a counter.
void PasteClip(benchmark::State& state, std::int64_t frames)
{
    ClipFile clip(frames);
    CliMovie movie(frames, true);
    double peak = 0;
    for (auto _ : state) {
        const Finished finished = Paste(movie, clip, frames);
        Judge(state, finished);
        peak = std::max(peak, finished.peakMiB);
    }
    state.counters["peak_rss_MiB"] = peak;
}

void BM_CliPaste1MFrames(benchmark::State& state)
{
    PasteClip(state, kPasteFrames);
}

// Only its memory: a clip of 20,000,000 frames (720 MB of text) is streamed, not held.
void BM_CliPastePeak20MFrames(benchmark::State& state)
{
    PasteClip(state, kLongPasteFrames);
}

BENCHMARK(BM_ProcessSequentialWrite10MFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CliInsert10MFramesVaried)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CliInsert10MFramesReleased)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CliShow1MFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProcessSequentialWrite1MFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_CliShowClip1MFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Xxd1MFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_CliShowJson1MFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_CliFindJson1MFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_CliPaste1MFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_CliPastePeak20MFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace plix

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    plix::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
