#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plix {

// The batch tool's benchmarks run whole processes: each on a movie of its own
// and a fresh state folder.

inline constexpr std::int64_t kCliMovieHeader = 64;

// A temp folder with one movie of `frames` records: all released, or
// varied bytes (from `seed`), so the undo history must keep every old byte as it is.
class CliMovie {
public:
    CliMovie(std::int64_t frames, bool varied, std::uint32_t seed = 12345);
    ~CliMovie();
    CliMovie(const CliMovie&) = delete;
    CliMovie& operator=(const CliMovie&) = delete;

    // Writes the movie afresh, so every run meets the same old bytes.
    void Refill();
    std::string Path() const { return m_dir + "/movie.pxr"; }
    // Another file in its folder.
    std::string File(const std::string& name) const { return m_dir + "/" + name; }
    // A state folder of its own for each run, so no run finds another's history.
    std::string FreshState() { return m_dir + "/state" + std::to_string(m_states++); }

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
                    const std::string& output = "/dev/null");

// The iteration's time is the process's; a process that ends otherwise
// than with `expectedStatus` fails the benchmark.
void Judge(benchmark::State& state, const Finished& finished, int expectedStatus = 0);

// What the batch tool's text is measured against, where it is installed.
inline constexpr const char* kXxd = "/usr/bin/xxd";
// Whether xxd is there; skips the benchmark, saying why, where it is not.
bool HaveXxd(benchmark::State& state);

}  // namespace plix
