#include "frames/OverviewCounts.h"

#include "changes/MovieChange.h"
#include "common/NumberText.h"
#include "frames/FrameColumns.h"
#include "markers/MarkerSet.h"
#include "record/MovieFile.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <type_traits>

namespace plix {
namespace {

// Frames read at a time: a power of two, so that blocks and stretches share their edges.
constexpr std::int32_t kBlockFrames = 1 << 18;
// Blocks hold whole stretches, so that each is counted on its own.
static_assert(kBlockFrames % ((std::int64_t{1} << 31) / StretchLayout::kMostStretches) == 0);
constexpr std::size_t kRecord = static_cast<std::size_t>(MovieFile::FrameRecordSize);

// Each player's bits in each of the three bytes.
using PlayerMasks = std::array<std::array<std::uint8_t, kRecord>, 3>;

PlayerMasks MasksOf(bool threePlayer)
{
    PlayerMasks masks{};
    for (const FrameColumn& column : ButtonColumns(threePlayer))
        masks[static_cast<std::size_t>(column.Player - 1)][static_cast<std::size_t>(column.Bit.Byte)] |=
            column.Bit.Mask();
    return masks;
}

// Sixteen frames are looked at together: 48 bytes, three vectors of 16
// bytes, no frame across the group's edge. Each player has a home byte in the
// record (its first one); the group is read again `d` bytes later for each
// distance d from a home byte to another byte of the same player (the
// 2-player format's byte 3 holds X Y Z M of both), so that all of a frame's
// parts of one player meet in its home byte. Ones laid over every part but
// the player's bits leave a home byte 0xFF exactly where its frame holds
// none of that player's input (other bytes' counts are left out): one
// compare a byte, the same work in both formats. Each byte keeps a count of
// its own of the groups without input; they are added up before they could
// wrap.
constexpr std::size_t kGroupFrames = 16;
constexpr std::size_t kGroupBytes = kGroupFrames * kRecord;
constexpr int kMostGroupsCounted = 255;
// The farthest a player's part lies from its home byte.
constexpr std::size_t kMostApart = kRecord - 1;

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Group = std::array<Bytes16, 3>;

Group LoadGroup(const std::uint8_t* bytes)
{
    Group vectors;
    std::memcpy(vectors.data(), bytes, kGroupBytes);
    return vectors;
}

struct CountPlan {
    std::array<std::uint8_t, 3> homeOf{};  // each player's home byte
    // Whose home byte each byte of the record is; -1: nobody's.
    std::array<int, 3> playerAt{-1, -1, -1};
    // keep[d]: ones but at the bits, `d` bytes on, of the player whose home
    // byte each byte of the group is; all ones where no player has a part so
    // far from home.
    std::array<Group, kMostApart + 1> keep{};
    std::array<bool, kMostApart + 1> used{};
    // Every player's bits lie in one byte: no group is read twice.
    bool whole = true;
    // keep[0] has a one where a byte's count looks: a home byte with a bit no button has.
    bool keepHome = false;
    // Each player has a home byte of its own; otherwise frames are counted one at a time.
    bool grouped = true;
    PlayerMasks masks{};
};

CountPlan PlanOf(const PlayerMasks& masks)
{
    CountPlan plan;
    plan.masks = masks;
    std::array<std::array<std::uint8_t, kRecord>, kMostApart + 1> keep{};
    for (auto& byKind : keep) byKind.fill(0xFF);
    for (std::size_t p = 0; p < 3; ++p) {
        int home = -1;
        for (std::size_t b = 0; b < kRecord; ++b) {
            const std::uint8_t mask = masks[p][b];
            if (!mask) continue;
            if (home < 0) {
                home = static_cast<int>(b);
                if (plan.playerAt[b] >= 0) plan.grouped = false;
                plan.playerAt[b] = static_cast<int>(p);
                plan.homeOf[p] = static_cast<std::uint8_t>(b);
            }
            const std::size_t apart = b - static_cast<std::size_t>(home);
            keep[apart][static_cast<std::size_t>(home)] = static_cast<std::uint8_t>(~mask);
            if (!apart && mask != 0xFF) plan.keepHome = true;
            plan.used[apart] = true;
            if (apart) plan.whole = false;
        }
    }
    plan.used[0] = true;
    for (std::size_t d = 0; d <= kMostApart; ++d) {
        std::array<std::uint8_t, kGroupBytes> bytes;
        for (std::size_t i = 0; i < kGroupBytes; ++i) bytes[i] = keep[d][i % kRecord];
        std::memcpy(plan.keep[d].data(), bytes.data(), kGroupBytes);
    }
    return plan;
}

// Whether the frame at `at` holds any of player `p`'s bits (a held button is a 0 bit).
bool Holds(const std::uint8_t* at, const PlayerMasks& masks, std::size_t p)
{
    return ((~at[0] & masks[p][0]) | (~at[1] & masks[p][1]) | (~at[2] & masks[p][2])) != 0;
}

// Adds the frames of `records` that hold each player's input.
void CountRecords(std::span<const std::uint8_t> records, const CountPlan& plan, StretchCounts& into)
{
    std::array<std::uint64_t, 3> found{};
    const std::size_t frames = records.size() / kRecord;
    const std::uint8_t* at = records.data();
    std::size_t frame = 0;
    // The parts away from home are read a few bytes past the group: the last frame is counted alone.
    const std::size_t beyond = plan.whole ? 0 : 1;
    const auto fits = [&] { return plan.grouped && frame + kGroupFrames + beyond <= frames; };
    while (fits()) {
        Group without{};
        int groups = 0;
        // The choices made once a group, not once a byte: most plans lay no ones over a home byte.
        const auto countGroups = [&](auto keepHome, auto whole) {
            for (; groups < kMostGroupsCounted && fits();
                 ++groups, frame += kGroupFrames, at += kGroupBytes) {
                Group met = LoadGroup(at);
                if constexpr (keepHome)
                    for (std::size_t v = 0; v < 3; ++v) met[v] |= plan.keep[0][v];
                if constexpr (!whole)
                    for (std::size_t d = 1; d <= kMostApart; ++d) {
                        if (!plan.used[d]) continue;
                        const Group later = LoadGroup(at + d);
                        for (std::size_t v = 0; v < 3; ++v) met[v] &= later[v] | plan.keep[d][v];
                    }
                for (std::size_t v = 0; v < 3; ++v)
                    without[v] -= static_cast<Bytes16>(met[v] == static_cast<std::uint8_t>(0xFF));
            }
        };
        using Yes = std::true_type;
        using No = std::false_type;
        if (plan.whole)
            plan.keepHome ? countGroups(Yes{}, Yes{}) : countGroups(No{}, Yes{});
        else
            plan.keepHome ? countGroups(Yes{}, No{}) : countGroups(No{}, No{});
        // Byte i of the group is byte i % 3 of its record.
        std::array<std::uint64_t, kRecord> missing{};
        for (std::size_t v = 0; v < 3; ++v)
            for (std::size_t i = 0; i < 16; ++i) missing[(16 * v + i) % kRecord] += without[v][i];
        const std::uint64_t framesPerByte = static_cast<std::uint64_t>(groups) * kGroupFrames;
        for (std::size_t b = 0; b < kRecord; ++b)
            if (plan.playerAt[b] >= 0)
                found[static_cast<std::size_t>(plan.playerAt[b])] += framesPerByte - missing[b];
    }
    for (; frame < frames; ++frame, at += kRecord)
        for (std::size_t p = 0; p < 3; ++p) found[p] += Holds(at, plan.masks, p);
    for (std::size_t p = 0; p < 3; ++p) into.players[p] += static_cast<std::uint32_t>(found[p]);
}

// Counts a block of whole stretches whose first frame is `first`, handing each stretch's counts to `counted`.
template <class Counted>
void CountBlock(std::span<const std::uint8_t> block, std::int64_t first, const StretchLayout& layout,
                const CountPlan& plan, Counted&& counted)
{
    const std::int64_t next = first + static_cast<std::int64_t>(block.size() / kRecord);
    for (std::int64_t at = first; at < next;) {
        const std::int32_t stretch = layout.StretchOf(static_cast<std::int32_t>(at));
        const std::int64_t last = std::min<std::int64_t>(layout.LastFrame(stretch), next - 1);
        StretchCounts found;
        CountRecords(block.subspan(static_cast<std::size_t>(at - first) * kRecord,
                                   static_cast<std::size_t>(last - at + 1) * kRecord),
                     plan, found);
        counted(stretch, found);
        at = last + 1;
    }
}

// Waits until `value`, which only grows, reaches `target`. Spinning first:
// the other thread's part takes about one block's count, less than waking a
// sleeping thread may take on a virtual machine; a read that takes long is
// waited for asleep.
void AwaitValue(const std::atomic<std::uint64_t>& value, std::uint64_t target)
{
    constexpr auto kSpin = std::chrono::microseconds(200);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1;; ++i) {
        if (value.load(std::memory_order_acquire) >= target) return;
        if (i % 64 == 0 && std::chrono::steady_clock::now() - start > kSpin) break;
    }
    for (std::uint64_t seen; (seen = value.load(std::memory_order_acquire)) < target;)
        value.wait(seen, std::memory_order_acquire);
}

// Every other block is read and counted on a thread of its own, so that the
// next read starts while a block is counted, and each block is counted on the
// core that read it: counting on one thread what another had read took longer
// than reading and counting on one. Reads take turns, so `reader` is never
// called twice at once; the thread ends after its job in flight.
class HelperCount {
public:
    HelperCount(const OverviewReader& reader, const StretchLayout& layout, const CountPlan& plan,
                std::size_t blockFrames)
        : m_reader(reader), m_layout(layout), m_plan(plan), m_block(blockFrames * kRecord)
    {
        m_counts.reserve(blockFrames / static_cast<std::size_t>(layout.StretchFrames()) + 1);
        m_thread = std::thread([this] { Run(); });
    }
    HelperCount(const HelperCount&) = delete;
    HelperCount& operator=(const HelperCount&) = delete;
    ~HelperCount()
    {
        m_ending.store(true, std::memory_order_relaxed);
        Ask();
        m_thread.join();
    }

    // Only once the job before is waited for whole (`WaitCounts`).
    void Start(std::int64_t first, std::int64_t frames)
    {
        m_first = first;
        m_frames = frames;
        Ask();
    }

    Result<std::size_t> WaitRead()
    {
        AwaitValue(m_readDone, m_job);
        return *m_read;
    }

    // The block's stretches' counts, from `FirstStretch()` on; after a read that succeeded.
    const std::vector<StretchCounts>& WaitCounts()
    {
        AwaitValue(m_countDone, m_job);
        return m_counts;
    }
    std::int32_t FirstStretch() const { return m_layout.StretchOf(static_cast<std::int32_t>(m_first)); }

private:
    void Ask()
    {
        m_asked.store(++m_job, std::memory_order_release);
        m_asked.notify_all();
    }

    void Run()
    {
        for (std::uint64_t job = 1;; ++job) {
            // The end may be asked for over a job not yet begun, which is then left undone.
            AwaitValue(m_asked, job);
            if (m_ending.load(std::memory_order_relaxed)) return;
            const std::span<std::uint8_t> into(m_block.data(), static_cast<std::size_t>(m_frames) * kRecord);
            m_read.emplace(m_reader(static_cast<std::int32_t>(m_first), into));
            const bool read = static_cast<bool>(*m_read);
            m_readDone.store(job, std::memory_order_release);
            m_readDone.notify_all();
            m_counts.clear();
            if (read)
                CountBlock(into, m_first, m_layout, m_plan,
                           [this](std::int32_t, const StretchCounts& found) { m_counts.push_back(found); });
            m_countDone.store(job, std::memory_order_release);
            m_countDone.notify_all();
        }
    }

    const OverviewReader& m_reader;
    const StretchLayout& m_layout;
    const CountPlan& m_plan;
    std::vector<std::uint8_t> m_block;
    std::vector<StretchCounts> m_counts;
    // The job's block, and what came of it; each written by one side before the value that hands it over.
    std::int64_t m_first = 0;
    std::int64_t m_frames = 0;
    std::optional<Result<std::size_t>> m_read;
    std::uint64_t m_job = 0;  // the caller's own
    std::atomic<bool> m_ending{false};
    std::atomic<std::uint64_t> m_asked{0};
    std::atomic<std::uint64_t> m_readDone{0};
    std::atomic<std::uint64_t> m_countDone{0};
    std::thread m_thread;
};

std::string Percent(double share)
{
    // A player with input anywhere never shows 0 %, nor one without it anywhere 100 %.
    long long percent = std::llround(share * 100.0);
    if (share > 0 && percent == 0) percent = 1;
    if (share < 1 && percent == 100) percent = 99;
    return TrimmedNumberText(static_cast<double>(percent)) + " %";
}

}  // namespace

StretchLayout::StretchLayout(std::int32_t frameCount) : m_frames(std::max(frameCount, 0))
{
    while (m_frames / m_stretchFrames + (m_frames % m_stretchFrames != 0) > kMostStretches)
        m_stretchFrames *= 2;
}

std::int32_t StretchLayout::Stretches() const
{
    return m_frames / m_stretchFrames + (m_frames % m_stretchFrames != 0);
}

std::int32_t StretchLayout::LastFrame(std::int32_t stretch) const
{
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{stretch + 1} * m_stretchFrames, m_frames));
}

OverviewCounts::OverviewCounts(std::int32_t frameCount, bool threePlayer)
    : m_layout(frameCount),
      m_threePlayer(threePlayer),
      m_counts(static_cast<std::size_t>(m_layout.Stretches())),
      m_known(static_cast<std::size_t>(m_layout.Stretches()), false)
{
}

void OverviewCounts::Set(std::int32_t stretch, const StretchCounts& counts)
{
    m_counts[static_cast<std::size_t>(stretch)] = counts;
    m_known[static_cast<std::size_t>(stretch)] = true;
}

void OverviewCounts::Forget(std::int32_t firstStretch, std::int32_t lastStretch)
{
    for (std::int32_t s = std::max(firstStretch, 0); s <= std::min(lastStretch, m_layout.Stretches() - 1);
         ++s)
        m_known[static_cast<std::size_t>(s)] = false;
}

std::int32_t OverviewCounts::KnownPrefix() const
{
    const auto unknown = std::find(m_known.begin(), m_known.end(), false);
    return static_cast<std::int32_t>(unknown - m_known.begin());
}

std::optional<double> OverviewRow::Share(int player) const
{
    if (countedFrames < 1) return std::nullopt;
    return static_cast<double>(players[static_cast<std::size_t>(player - 1)]) /
           static_cast<double>(countedFrames);
}

std::pair<std::int32_t, std::int32_t> RowStretches(const StretchLayout& layout, int row, int rows)
{
    const std::int64_t stretches = layout.Stretches();
    rows = std::max(rows, 1);
    const auto first = static_cast<std::int32_t>(std::int64_t{row} * stretches / rows);
    const auto next = static_cast<std::int32_t>(std::int64_t{row + 1} * stretches / rows);
    // More rows than stretches: a row shows the stretch it lies in.
    return {std::min<std::int32_t>(first, static_cast<std::int32_t>(stretches) - 1),
            std::max(first, next - 1)};
}

int RowOfFrame(const StretchLayout& layout, std::int32_t frame, int rows)
{
    if (layout.Stretches() < 1) return 0;
    const std::int64_t stretch = layout.StretchOf(std::clamp(frame, 1, layout.FrameCount()));
    // The first row whose stretches reach it.
    int row = static_cast<int>(stretch * rows / layout.Stretches());
    while (row > 0 && RowStretches(layout, row - 1, rows).second >= stretch) --row;
    while (row < rows - 1 && RowStretches(layout, row, rows).second < stretch) ++row;
    return row;
}

OverviewRow CombineRow(const OverviewCounts& counts, int row, int rows)
{
    const StretchLayout& layout = counts.Layout();
    OverviewRow combined;
    if (layout.Stretches() < 1) return combined;
    const auto [first, last] = RowStretches(layout, row, rows);
    combined.firstFrame = layout.FirstFrame(first);
    combined.lastFrame = layout.LastFrame(last);
    for (std::int32_t s = first; s <= last; ++s) {
        if (!counts.Known(s)) continue;
        combined.countedFrames += layout.LastFrame(s) - layout.FirstFrame(s) + 1;
        for (std::size_t p = 0; p < 3; ++p) combined.players[p] += counts.At(s).players[p];
    }
    return combined;
}

Status CountStretches(const OverviewReader& reader, const StretchLayout& layout, bool threePlayer,
                      std::int32_t firstStretch, std::int32_t lastStretch,
                      const std::function<void(std::int32_t stretch, const StretchCounts&)>& counted,
                      const std::function<bool()>& goOn)
{
    lastStretch = std::min(lastStretch, layout.Stretches() - 1);
    if (firstStretch > lastStretch) return Succeeded();
    const CountPlan plan = PlanOf(MasksOf(threePlayer));
    // In 64 bits: one past the longest movie's last frame does not fit 32.
    const std::int64_t end = layout.LastFrame(lastStretch);
    const std::int64_t blockFrames =
        std::min<std::int64_t>(kBlockFrames, end - layout.FirstFrame(firstStretch) + 1);
    const auto framesFrom = [&](std::int64_t frame) { return std::min(blockFrames, end - frame + 1); };
    std::vector<std::uint8_t> block(static_cast<std::size_t>(blockFrames) * kRecord);
    std::optional<HelperCount> helper;
    bool helperBusy = false;
    for (std::int64_t frame = layout.FirstFrame(firstStretch); frame <= end;) {
        if (goOn && !goOn()) return FileError{kCancelled};
        // The helper's block lies before this one, and its read came first.
        if (helperBusy) {
            const Result<std::size_t> read = helper->WaitRead();
            if (!read) return FileError{read.Error()};
        }
        const std::span<std::uint8_t> into(block.data(),
                                           static_cast<std::size_t>(framesFrom(frame)) * kRecord);
        const Result<std::size_t> read = reader(static_cast<std::int32_t>(frame), into);
        if (helperBusy) {
            std::int32_t stretch = helper->FirstStretch();
            for (const StretchCounts& found : helper->WaitCounts()) counted(stretch++, found);
            helperBusy = false;
        }
        if (!read) return FileError{read.Error()};
        std::int64_t next = frame + framesFrom(frame);
        if (next <= end) {
            if (goOn && !goOn()) return FileError{kCancelled};
            if (!helper) helper.emplace(reader, layout, plan, static_cast<std::size_t>(blockFrames));
            helper->Start(next, framesFrom(next));
            helperBusy = true;
        }
        CountBlock(into, frame, layout, plan, counted);
        if (helperBusy) next += framesFrom(next);
        frame = next;
    }
    if (helperBusy) {
        const Result<std::size_t> read = helper->WaitRead();
        if (!read) return FileError{read.Error()};
        std::int32_t stretch = helper->FirstStretch();
        for (const StretchCounts& found : helper->WaitCounts()) counted(stretch++, found);
    }
    return Succeeded();
}

std::string OverviewRowText(const OverviewRow& row, int players, const MarkerSet* markers)
{
    std::string text = row.firstFrame == row.lastFrame ? "Frame " + TrimmedNumberText(row.firstFrame)
                                                       : "Frames " + TrimmedNumberText(row.firstFrame) +
                                                             " to " + TrimmedNumberText(row.lastFrame);
    text += ":";
    if (row.countedFrames < 1) {
        text += " not counted yet";
    } else {
        for (int p = 1; p <= players; ++p)
            text += std::string(p > 1 ? "," : "") + " player " + TrimmedNumberText(p) + " in " +
                    Percent(*row.Share(p));
        if (row.countedFrames < std::int64_t{row.lastFrame} - row.firstFrame + 1)
            text += " (counted in part)";
    }
    if (markers) {
        const std::optional<std::int32_t> first = markers->Next(row.firstFrame - 1);
        if (first && *first <= row.lastFrame) {
            text += "; marker at " + TrimmedNumberText(*first) + ": " + *markers->Find(*first);
            int more = 0;
            for (std::optional<std::int32_t> next = markers->Next(*first); next && *next <= row.lastFrame;
                 next = markers->Next(*next))
                if (++more > 99) break;
            if (more > 0)
                text += " (and " + TrimmedNumberText(more) + (more > 99 ? " or more" : "") + " more)";
        }
    }
    return text;
}

}  // namespace plix
