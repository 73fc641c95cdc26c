// The overview strip's count of a 100,000,000-frame movie (300,000,000 record
// bytes) against one sequential read of the same file from the page cache,
// with the memory the count adds; and, through the real Frames window, what
// the strip reads again after a change of 1,000,000 frames in place.
#include "app/MainControls.h"
#include "app/ViewCommands.h"
#include "app/frmInputEdit.h"
#include "bench/BenchMemory.h"
#include "bench/BenchMovie.h"
#include "bench/BenchTiming.h"
#include "bench/SequentialRead.h"
#include "bench/SilentPrompter.h"
#include "dialogs/FilePicker.h"
#include "frames/ButtonEdits.h"
#include "frames/FrameGrid.h"
#include "frames/OverviewCounts.h"
#include "frames/OverviewStrip.h"
#include "frames/frmFrames.h"
#include "session/MovieSession.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace plix {
namespace {

using bench::Median;
using bench::Milliseconds;

constexpr std::int32_t kOverviewFrames = 100'000'000;
constexpr std::int32_t kChangedFrames = 1'000'000;
constexpr int kRounds = 5;

// Records made as a played movie has them (each held for 1 to 32 frames), so
// that the count meets every kind of frame.
void BM_OverviewCount100M(benchmark::State& state)
{
    BenchMovie bench(kOverviewFrames, BenchRecords::Runs);
    // Counted as either format: the 3-player one's bytes are each a player's, the 2-player one splits byte 3.
    const bool threePlayer = state.range(0) == 3;
    const StretchLayout layout(kOverviewFrames);
    std::vector<double> reads, counts;
    double peak = 0;
    std::int64_t counted = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            (void)ReadWhole(bench.Path());  // fills the cache
            reads.push_back(Milliseconds([&] { (void)ReadWhole(bench.Path()); }));
            counts.push_back(Milliseconds([&] {
                const double start = CurrentRssMiB();
                ResetPeakRss();
                OverviewCounts into(kOverviewFrames, threePlayer);
                const Status status = CountStretches(
                    [&bench](std::int32_t first, std::span<std::uint8_t> block) {
                        return bench.movie.Read(static_cast<std::uint64_t>(MovieFile::FrameOffset(first)),
                                                block);
                    },
                    layout, threePlayer, 0, layout.Stretches() - 1,
                    [&](std::int32_t stretch, const StretchCounts& found) { into.Set(stretch, found); }, {});
                if (!status) throw std::runtime_error("the count failed");
                counted = into.KnownPrefix();
                peak = std::max(peak, PeakRssSinceResetMiB() - start);
            }));
        }
    }
    if (counted != layout.Stretches()) state.SkipWithError("not every stretch was counted");
    state.counters["read_ms"] = Median(reads);
    state.counters["overview_count_ms"] = Median(counts);
    state.counters["overview_count_x_read"] = Median(counts) / Median(reads);
    state.counters["overview_peak_over_start_MiB"] = peak;
}

class OnePicker : public FilePicker {
public:
    explicit OnePicker(std::string path) : m_path(std::move(path)) {}
    std::string PickFile(const FileRequest& request, FileChannels& channels) override
    {
        return channels.OpenForEditing(request.channel, m_path) ? m_path : std::string();
    }

private:
    std::string m_path;
};

void WaitForCount(OverviewStrip& strip)
{
    while (strip.IsCounting()) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QCoreApplication::processEvents();
}

// A change of 1,000,000 frames in place in the 100,000,000-frame movie, the
// Frames window open: the strip reads again the stretches it touched alone.
void BM_OverviewChange1MIn100M(benchmark::State& state)
{
    BenchMovie bench(kOverviewFrames, BenchRecords::Runs);
    // The window opens it on channels of its own.
    (void)bench.movie.Close();
    SilentPrompter prompter;
    OnePicker picker(bench.Path());
    frmInputEdit window{&prompter, &picker};
    window.show();
    window.Controls().cmdOpen->click();
    if (!window.Session().IsOpen()) throw std::runtime_error("the bench movie did not open");
    window.Controls().mnuFrames->trigger();
    frmFrames* frames = window.View().Frames();
    if (!frames) throw std::runtime_error("View > Frames opened no window");
    OverviewStrip& strip = frames->Overview();
    WaitForCount(strip);
    const std::int64_t whole = strip.BytesRead();
    const FrameColumn a1 = frames->Grid().Columns()[4];
    const StretchLayout layout(kOverviewFrames);
    // The change starts inside a stretch, so it touches one stretch more than its length needs.
    const FrameRun run{1'000, 1'000 + kChangedFrames - 1, 1};
    const std::int64_t touched = 3LL * (layout.LastFrame(layout.StretchOf(run.last)) -
                                        layout.FirstFrame(layout.StretchOf(run.first)) + 1);
    bool held = true;
    std::int64_t read = 0;
    std::int64_t changes = 0;
    for (auto _ : state) {
        const std::int64_t before = strip.BytesRead();
        if (window.Session().Edit(ButtonEdit(run, a1.Bit, held), ButtonEditDescription(run, a1, held)) !=
            MovieSession::Outcome::Done)
            state.SkipWithError("the change failed");
        WaitForCount(strip);
        read += strip.BytesRead() - before;
        ++changes;
        held = !held;
    }
    state.counters["overview_bytes_read_whole"] = static_cast<double>(whole);
    state.counters["overview_bytes_read_per_change"] =
        static_cast<double>(read) / static_cast<double>(changes);
    state.counters["overview_bytes_of_touched_stretches"] = static_cast<double>(touched);
    if (window.Session().IsOpen()) window.Controls().cmdOpen->click();
}

BENCHMARK(BM_OverviewCount100M)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_OverviewChange1MIn100M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace plix
