// The packing of the history's old bytes, RunPacking against zstd, on
// 30,000,000 bytes of each kind of bench records, in 1 MiB blocks as a data
// file has them: what each keeps, and how fast it packs and unpacks them on
// one thread; and zstd on the writer's threads, as a long region is packed.
#include "bench/BenchTiming.h"
#include "bench/RecordMaker.h"
#include "history/BlockPacker.h"
#include "history/BlockPipeline.h"
#include "history/PayloadFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace plix {
namespace {

using bench::Median;

using Bytes = std::vector<std::uint8_t>;

// A multiple of a record's 3 bytes, so the kinds made from records end on a whole one, the
// 10,000,000th.
constexpr std::size_t kBytes = 30'000'000;
constexpr std::size_t kBlock = PayloadFile::kBlockBytes;

enum class Content { ShortRuns, MostlyBlank, Random };
enum class Way { Runs, Zstd, ZstdThreads };

// Made on first use and kept for the whole process, so the ways of packing one kind are measured
// on the same bytes, and making them stays outside the timings.
const Bytes& Records(Content content)
{
    // An empty vector marks a kind not made yet. References into a std::map survive later
    // insertions, so the one a caller holds stays valid when another kind is made.
    static std::map<Content, Bytes> made;
    Bytes& bytes = made[content];
    if (!bytes.empty()) return bytes;
    bytes.reserve(kBytes);
    if (content == Content::Random) {
        // The fixed seed gives the same bytes on every run.
        std::mt19937 random(777);
        while (bytes.size() < kBytes) bytes.push_back(static_cast<std::uint8_t>(random()));
        return bytes;
    }
    RecordMaker maker(content == Content::ShortRuns ? BenchRecords::Runs : BenchRecords::MostlyBlank);
    while (bytes.size() < kBytes) {
        const FrameBytes record = maker.Next();
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

std::span<const std::uint8_t> BlockOf(const Bytes& raw, std::size_t at)
{
    // The offset must not pass the end, or the subtraction wraps. With 1 MiB blocks, 30,000,000
    // bytes give 28 full blocks and a last one of 639,872 bytes.
    return std::span(raw).subspan(at, std::min(kBlock, raw.size() - at));
}

// Every block packed on this thread; the packed blocks, one after another.
std::vector<Bytes> PackAlone(BlockPacker& packer, const Bytes& raw)
{
    std::vector<Bytes> blocks;
    for (std::size_t at = 0; at < raw.size(); at += kBlock) {
        const auto block = BlockOf(raw, at);
        // Sized for the worst case first, then cut to the size Pack reports; without a reported
        // size the block is left empty.
        Bytes packed(BlockPacker::MaxPackedSize(packer.Kind(), block.size()));
        packed.resize(packer.Pack(block, packed).value_or(0));
        blocks.push_back(std::move(packed));
    }
    return blocks;
}

// Every block through the writer's pipeline, taken back in order; their packed size.
std::size_t PackOnThreads(const Bytes& raw)
{
    BlockPipeline pipeline(Packing::Zstd, kBlock, 0, PayloadWriter::PackingThreads());
    std::size_t kept = 0;
    // The size is added before TakeBack, while the block is still the oldest one.
    const auto takeOldest = [&] {
        kept += pipeline.WaitOldest()->bytes.size();
        pipeline.TakeBack();
    };
    for (std::size_t at = 0; at < raw.size(); at += kBlock) {
        // Waits only when there is no room, so the threads can go on packing while this one copies
        // in the next block.
        if (pipeline.Full()) takeOldest();
        const auto block = BlockOf(raw, at);
        std::memcpy(pipeline.Filling().data(), block.data(), block.size());
        pipeline.HandOver(block.size());
    }
    while (!pipeline.Empty()) takeOldest();
    return kept;
}

// Wall time in seconds, so work on other threads counts by how long the caller waits for it, not
// by its sum.
template <typename Run>
double Time(Run run)
{
    const auto began = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

// One iteration gives one sample of packing and, for the ways on one thread, one of unpacking; the
// speeds come from the medians of these samples, not from the library's own time, which also
// covers the check.
void BM_Pack(benchmark::State& state, Content content, Way way)
{
    const Bytes& raw = Records(content);
    BlockPacker packer(way == Way::Runs ? Packing::Runs : Packing::Zstd);
    std::vector<double> packSeconds;
    std::vector<double> unpackSeconds;
    std::size_t kept = 0;
    for (auto _ : state) {
        // This way measures packing alone, so unpackSeconds stays empty and the unpack counter is
        // left out below.
        if (way == Way::ZstdThreads) {
            packSeconds.push_back(Time([&] { kept = PackOnThreads(raw); }));
            continue;
        }
        std::vector<Bytes> blocks;
        packSeconds.push_back(Time([&] { blocks = PackAlone(packer, raw); }));
        // Set back in each iteration, so that it ends as the size of one pass and not the sum of
        // five.
        kept = 0;
        for (const Bytes& block : blocks) kept += block.size();
        Bytes back(kBlock);
        bool same = true;
        unpackSeconds.push_back(Time([&] {
            for (std::size_t i = 0; i < blocks.size(); ++i) {
                const auto original = BlockOf(raw, i * kBlock);
                const std::span into = std::span(back).first(original.size());
                // Unpack stands before same, so a failure does not short-circuit the blocks after
                // it and the time still covers them all.
                same = packer.Unpack(blocks[i], into) && same;
            }
        }));
        // Checked apart from the timing: only the last block's bytes are compared.
        const auto last = BlockOf(raw, (blocks.size() - 1) * kBlock);
        if (!same || !std::equal(last.begin(), last.end(), back.begin()))
            state.SkipWithError("a block did not come back as it was");
    }
    state.counters["kept_MB"] = static_cast<double>(kept) / 1e6;
    // Speeds are in raw bytes, not packed ones: a median of 0.1 s for the 30 MB gives 300 MB/s.
    state.counters["pack_MB_s"] = static_cast<double>(raw.size()) / 1e6 / Median(packSeconds);
    if (!unpackSeconds.empty())
        state.counters["unpack_MB_s"] = static_cast<double>(raw.size()) / 1e6 / Median(unpackSeconds);
}

BENCHMARK_CAPTURE(BM_Pack, ShortRunsRuns, Content::ShortRuns, Way::Runs)->Iterations(5);
BENCHMARK_CAPTURE(BM_Pack, ShortRunsZstd, Content::ShortRuns, Way::Zstd)->Iterations(5);
BENCHMARK_CAPTURE(BM_Pack, ShortRunsZstdThreads, Content::ShortRuns, Way::ZstdThreads)->Iterations(5);
BENCHMARK_CAPTURE(BM_Pack, MostlyBlankRuns, Content::MostlyBlank, Way::Runs)->Iterations(5);
BENCHMARK_CAPTURE(BM_Pack, MostlyBlankZstd, Content::MostlyBlank, Way::Zstd)->Iterations(5);
BENCHMARK_CAPTURE(BM_Pack, MostlyBlankZstdThreads, Content::MostlyBlank, Way::ZstdThreads)->Iterations(5);
BENCHMARK_CAPTURE(BM_Pack, RandomRuns, Content::Random, Way::Runs)->Iterations(5);
BENCHMARK_CAPTURE(BM_Pack, RandomZstd, Content::Random, Way::Zstd)->Iterations(5);
BENCHMARK_CAPTURE(BM_Pack, RandomZstdThreads, Content::Random, Way::ZstdThreads)->Iterations(5);

}  // namespace
}  // namespace plix
