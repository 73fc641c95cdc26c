// Frames moved through the movie session with the history on: 1,000 blank
// frames inserted at frame 1 of a 10,000,000-frame movie and deleted again,
// and player 2's input alone moved down by 1,000 frames from frame 1, each
// with its undo and redo. Every round also writes the 30,000,000 bytes
// that move to a fresh file beside the movie, so each operation is set
// against the limit under the same disk conditions; the ratios are taken
// from the medians over the rounds.
#include "bench/BenchMemory.h"
#include "bench/SessionMovie.h"
#include "history/Crc32.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace plix {
namespace {

using Outcome = MovieSession::Outcome;

constexpr std::int32_t kFrames = 10'000'000;
constexpr std::int32_t kShiftFrames = 1'000;
constexpr std::size_t kMovedBytes = std::size_t{MovieFile::FrameRecordSize} * kFrames;
constexpr int kRounds = 7;

// The limit: the moved bytes in one write to a new file, synced.
bool WriteFresh(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool written = true;
    for (std::size_t at = 0; written && at < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + at, bytes.size() - at);
        written = wrote > 0;
        if (written) at += static_cast<std::size_t>(wrote);
    }
    written = written && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written;
}

std::uint32_t FileCrc(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> piece(std::size_t{1} << 20);
    Crc32 crc;
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
        crc.Update(
            {reinterpret_cast<const std::uint8_t*>(piece.data()), static_cast<std::size_t>(in.gcount())});
    return crc.Value();
}

// What the history's old-byte files take on disk.
std::uint64_t KeptBytes(const std::string& folder)
{
    std::uint64_t size = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".old") size += entry.file_size();
    return size;
}

// One operation's times over the rounds, and its highest peak memory above
// what was resident when it began.
struct Samples {
    std::vector<double> seconds;
    double peakOverStartMiB = 0;

    double Median() const
    {
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t middle = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }
};

template <typename Run>
bool Measure(Samples& samples, Run run)
{
    ResetPeakRss();
    const double start = PeakRssSinceResetMiB();
    const auto began = std::chrono::steady_clock::now();
    const bool done = run();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    samples.seconds.push_back(took.count());
    samples.peakOverStartMiB = std::max(samples.peakOverStartMiB, PeakRssSinceResetMiB() - start);
    return done;
}

enum Case {
    kWrite,
    kInsert,
    kInsertUndo,
    kInsertRedo,
    kDelete,
    kDeleteUndo,
    kDeleteRedo,
    kByteInsert,
    kByteInsertUndo,
    kByteInsertRedo,
    kCases
};
constexpr std::array<const char*, kCases> kCaseNames{
    "write",       "insert",      "insert_undo", "insert_redo",      "delete",
    "delete_undo", "delete_redo", "byte_insert", "byte_insert_undo", "byte_insert_redo"};

// Each iteration is one round of every case (its time is the whole round's).
void ShiftRounds(benchmark::State& state, BenchRecords records)
{
    SessionMovie movie(kFrames, records);
    MovieSession& session = movie.session;
    const std::uint32_t original = FileCrc(movie.bench.Path());
    const std::vector<std::uint8_t> moved(kMovedBytes, 0x5A);
    const std::string fresh = movie.bench.Folder() + "/fresh.bin";
    std::array<Samples, kCases> samples;
    std::uint64_t kept = 0;

    bool ok = true;
    const auto timed = [&](Case which, auto change, std::int32_t framesAfter) {
        ok = ok && Measure(samples[which], [&] { return change() == Outcome::Done; }) &&
             session.FrameCount() == framesAfter;
    };
    const auto insert = [&] { return session.InsertFrames(1, kShiftFrames); };
    const auto remove = [&] { return session.DeleteFrames(1, kShiftFrames); };
    const auto byteInsert = [&] {
        return session.InsertFramesForBytes(1, kShiftFrames, {false, true, false});
    };
    const auto undo = [&] { return session.Undo(); };
    const auto redo = [&] { return session.Redo(); };
    for (auto _ : state) {
        ok = Measure(samples[kWrite], [&] { return WriteFresh(fresh, moved); }) &&
             std::filesystem::remove(fresh);
        timed(kInsert, insert, kFrames + kShiftFrames);
        if (ok && kept == 0) kept = KeptBytes(movie.bench.HistoryFolder());
        timed(kInsertUndo, undo, kFrames);
        timed(kInsertRedo, redo, kFrames + kShiftFrames);
        ok = ok && undo() == Outcome::Done;
        timed(kDelete, remove, kFrames - kShiftFrames);
        timed(kDeleteUndo, undo, kFrames);
        timed(kDeleteRedo, redo, kFrames - kShiftFrames);
        ok = ok && undo() == Outcome::Done;
        timed(kByteInsert, byteInsert, kFrames + kShiftFrames);
        timed(kByteInsertUndo, undo, kFrames);
        timed(kByteInsertRedo, redo, kFrames + kShiftFrames);
        ok = ok && undo() == Outcome::Done;
        if (!ok) {
            state.SkipWithError("a write, shift, undo or redo failed");
            return;
        }
    }
    if (FileCrc(movie.bench.Path()) != original) state.SkipWithError("the movie did not come back as it was");

    const double limit = samples[kWrite].Median();
    state.counters["write_ms"] = limit * 1000;
    for (int which = kInsert; which < kCases; ++which) {
        state.counters[std::string(kCaseNames[which]) + "_x_write"] = samples[which].Median() / limit;
        state.counters[std::string(kCaseNames[which]) + "_peak_MiB"] = samples[which].peakOverStartMiB;
    }
    state.counters["history_kept_MB"] = static_cast<double>(kept) / 1e6;
}

void BM_Shift10MRuns(benchmark::State& state)
{
    ShiftRounds(state, BenchRecords::Runs);
}

void BM_Shift10MMostlyBlank(benchmark::State& state)
{
    ShiftRounds(state, BenchRecords::MostlyBlank);
}

BENCHMARK(BM_Shift10MRuns)->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shift10MMostlyBlank)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plix
