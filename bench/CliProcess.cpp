/*
 * Gives the process benchmarks their input and their measurements. A CliMovie keeps a movie file
 * that Refill can rewrite byte for byte; RunProcess starts a program with its own state folder,
 * waits for it and returns its time, exit status and peak memory; Judge hands that result to the
 * benchmark library as the iteration's manual time.
 */
#include "bench/CliProcess.h"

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

extern char** environ;

namespace plix {

CliMovie::CliMovie(std::int64_t frames, bool varied, std::uint32_t seed)
    : m_frames(frames), m_varied(varied), m_seed(seed)
{
    const char* base = std::getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/plix-cli-bench-XXXXXX";
    if (!mkdtemp(dir.data())) throw std::runtime_error("cannot create a directory from " + dir);
    m_dir = dir;
    Refill();
}

CliMovie::~CliMovie()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

// The generator restarts from m_seed on each call, which is what makes the bytes repeat.
void CliMovie::Refill()
{
    std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
    std::vector<char> header(kCliMovieHeader, 0);
    header[0] = 'P', header[1] = 'l', header[2] = 'i', header[3] = 'x', header[22] = 0x20;
    out.write(header.data(), kCliMovieHeader);
    std::vector<char> slice(std::size_t{3} << 20);
    std::uint32_t seed = m_seed;
    // Each slice is filled whole, but the last write is cut to what is left: 10,000,000 frames are
    // nine slices of 3,145,728 bytes and one write of 1,688,448.
    for (std::int64_t left = 3 * m_frames; left > 0; left -= static_cast<std::int64_t>(slice.size())) {
        for (char& c : slice) {
            seed = seed * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods.
            c = static_cast<char>(m_varied ? seed >> 24 : 0xFF);
        }
        out.write(slice.data(), std::min<std::int64_t>(left, static_cast<std::int64_t>(slice.size())));
    }
    out.close();
    // Checked after close, so a failure in the final flush is caught too.
    if (!out) throw std::runtime_error("cannot write the movie");
    // Written back before the timed run starts, so it does not pay for this.
    ::sync();
}

Finished RunProcess(std::vector<std::string> argv, const std::string& state, bool countOutput,
                    const std::string& output)
{
    std::vector<std::string> env;
    // An inherited XDG_STATE_HOME is left out, so the child sees just the one added below.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("XDG_STATE_HOME=", 0) != 0) env.emplace_back(*e);
    env.push_back("XDG_STATE_HOME=" + state);
    // Pointers are taken only once `env` is complete, since a later push_back could move the
    // strings.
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
    // posix_spawn does not search PATH, so argv[0] has to be a path.
    if (posix_spawn(&child, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed or read would never meet the end of the output.
    // Reading comes before the wait because a child facing a full pipe would block and never exit.
    if (countOutput) {
        ::close(pipeFds[1]);
        std::vector<char> buffer(1 << 16);
        for (ssize_t got; (got = ::read(pipeFds[0], buffer.data(), buffer.size())) > 0;)
            finished.outputBytes += static_cast<std::uint64_t>(got);
        ::close(pipeFds[0]);
    }
    int status = 0;
    // wait4 reports the usage of this child alone, where getrusage would mix in earlier ones.
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    finished.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A child ended by a signal gets -1, which no exit status can equal.
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Linux gives ru_maxrss in KiB.
    finished.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return finished;
}

void Judge(benchmark::State& state, const Finished& finished, int expectedStatus)
{
    if (finished.status != expectedStatus) state.SkipWithError("the process failed");
    state.SetIterationTime(finished.seconds);
}

bool HaveXxd(benchmark::State& state)
{
    if (::access(kXxd, X_OK) == 0) return true;
    state.SkipWithError("xxd is not installed (Debian: the xxd package)");
    return false;
}

}  // namespace plix
