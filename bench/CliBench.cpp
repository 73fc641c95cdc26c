// plix-cli-bench: the batch tool as whole processes, side by side with one
// process that writes the same bytes sequentially, and `show` streaming a
// million frames into a pipe.
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A temp folder with one movie of `frames` records: all released, or
// varied bytes, so the undo history must keep every old byte as it is.
class CliMovie {
public:
    CliMovie(std::int64_t frames, bool varied) : m_frames(frames), m_varied(varied)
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
        std::uint32_t seed = 12345;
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
    // A state folder of its own for each run, so no run finds another's history.
    std::string FreshState()
    {
        const std::string state = m_dir + "/state" + std::to_string(m_states++);
        return state;
    }

private:
    std::int64_t m_frames;
    bool m_varied;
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
// output goes into a pipe that is read (and counted) as it comes.
Finished RunProcess(std::vector<std::string> argv, const std::string& state, bool countOutput)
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
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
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

BENCHMARK(BM_ProcessSequentialWrite10MFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CliInsert10MFramesVaried)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CliInsert10MFramesReleased)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CliShow1MFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
