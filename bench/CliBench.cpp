// plix-cli-bench: the batch tool as whole processes, side by side with one
// process that writes the same bytes sequentially, `show` streaming a
// million frames into a pipe and against xxd (its text and its JSON, and
// find's JSON), and `paste` of a clip file of
// a million frames (and the memory of one of twenty million).
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace plix {
namespace {

constexpr std::int64_t kHeader = 64;
constexpr std::int64_t kInsertFrames = 10'000'000;
constexpr std::int64_t kShowFrames = 1'000'000;
constexpr std::int64_t kPasteFrames = 1'000'000;
constexpr std::int64_t kLongPasteFrames = 20'000'000;
constexpr const char* kXxd = "/usr/bin/xxd";

// A temp folder with one movie of `frames` records: all released, or
// varied bytes, so the undo history must keep every old byte as it is.
class CliMovie {
public:
    CliMovie(std::int64_t frames, bool varied, std::uint32_t seed = 12345)
        : m_frames(frames), m_varied(varied), m_seed(seed)
    {
        const char* base = std::getenv("TMPDIR");
        std::string dir = std::string(base && *base ? base : "/tmp") + "/plix-cli-bench-XXXXXX";
        if (!mkdtemp(dir.data())) throw std::runtime_error("cannot create a directory from " + dir);
        m_dir = dir;
        Refill();
    }
    // Writes the movie afresh, so every run meets the same old bytes.
    void Refill()
    {
        std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
        std::vector<char> header(kHeader, 0);
        header[0] = 'P', header[1] = 'l', header[2] = 'i', header[3] = 'x', header[22] = 0x20;
        out.write(header.data(), kHeader);
        std::vector<char> slice(std::size_t{3} << 20);
        std::uint32_t seed = m_seed;
        for (std::int64_t left = 3 * m_frames; left > 0; left -= static_cast<std::int64_t>(slice.size())) {
            for (char& c : slice) {
                seed = seed * 1664525u + 1013904223u;
                c = static_cast<char>(m_varied ? seed >> 24 : 0xFF);
            }
            out.write(slice.data(), std::min<std::int64_t>(left, static_cast<std::int64_t>(slice.size())));
        }
        out.close();
        if (!out) throw std::runtime_error("cannot write the movie");
        // Written back before the timed run starts, so it does not pay for this.
        ::sync();
    }
    ~CliMovie()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    std::string Path() const { return m_dir + "/movie.pxr"; }
    // Another file in its folder.
    std::string File(const std::string& name) const { return m_dir + "/" + name; }
    // A state folder of its own for each run, so no run finds another's history.
    std::string FreshState()
    {
        const std::string state = m_dir + "/state" + std::to_string(m_states++);
        return state;
    }

private:
    std::int64_t m_frames;
    bool m_varied;
    std::uint32_t m_seed;
    std::string m_dir;
    int m_states = 0;
};

struct Finished {
    double seconds = 0;
    int status = -1;
    double peakMiB = 0;
    std::uint64_t outputBytes = 0;
};

// Runs `argv` with XDG_STATE_HOME=`state`; with `countOutput` its standard
// output goes into a pipe that is read (and counted) as it comes, otherwise
// into `output`.
Finished RunProcess(std::vector<std::string> argv, const std::string& state, bool countOutput,
                    const std::string& output = "/dev/null")
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("XDG_STATE_HOME=", 0) != 0) env.emplace_back(*e);
    env.push_back("XDG_STATE_HOME=" + state);
    std::vector<char*> envp, args;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (countOutput) {
        if (::pipe(pipeFds) != 0) throw std::runtime_error("no pipe");
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    Finished finished;
    const auto started = std::chrono::steady_clock::now();
    pid_t child = -1;
    if (posix_spawn(&child, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    posix_spawn_file_actions_destroy(&actions);
    if (countOutput) {
        ::close(pipeFds[1]);
        std::vector<char> buffer(1 << 16);
        for (ssize_t got; (got = ::read(pipeFds[0], buffer.data(), buffer.size())) > 0;)
            finished.outputBytes += static_cast<std::uint64_t>(got);
        ::close(pipeFds[0]);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    finished.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return finished;
}

void Judge(benchmark::State& state, const Finished& finished)
{
    if (finished.status != 0) state.SkipWithError("the process failed");
    state.SetIterationTime(finished.seconds);
}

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
    if (::access(kXxd, X_OK) != 0) {
        state.SkipWithError("xxd is not installed (Debian: the xxd package)");
        return;
    }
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
