#include "frames/OverviewCounts.h"

#include "changes/MovieChange.h"
#include "common/NumberText.h"
#include "frames/FrameColumns.h"
#include "markers/MarkerSet.h"
#include "record/MovieFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace plix {
namespace {

// Frames read at a time: a power of two, so that blocks and stretches share their edges.
constexpr std::int32_t kBlockFrames = 1 << 18;
constexpr std::size_t kRecord = static_cast<std::size_t>(MovieFile::FrameRecordSize);

// Each player's bits in each of the three bytes.
using PlayerMasks = std::array<std::array<std::uint8_t, 3>, 3>;

PlayerMasks MasksOf(bool threePlayer)
{
    PlayerMasks masks{};
    for (const FrameColumn& column : ButtonColumns(threePlayer))
        masks[static_cast<std::size_t>(column.Player - 1)][static_cast<std::size_t>(column.Bit.Byte)] |=
            column.Bit.Mask();
    return masks;
}

// Sixteen frames are looked at together: 48 bytes, three vectors of 16
// bytes, no frame across the group's edge. Each byte of a vector keeps a
// count of its own of the groups in which it showed input; they are added up
// before they could wrap.
constexpr std::size_t kGroupFrames = 16;
constexpr std::size_t kGroupBytes = kGroupFrames * kRecord;
constexpr int kMostGroupsCounted = 255;

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Group = std::array<Bytes16, 3>;

Group LoadGroup(const std::uint8_t* bytes)
{
    Group vectors;
    std::memcpy(vectors.data(), bytes, kGroupBytes);
    return vectors;
}

// 1 in each byte where `bytes` has a 0 bit (a held button) among those `keep` leaves out.
Bytes16 HeldWhere(const Bytes16& bytes, const Bytes16& keep)
{
    const Bytes16 all = bytes | keep;
    return static_cast<Bytes16>(all != static_cast<std::uint8_t>(0xFF)) & static_cast<std::uint8_t>(1);
}

// How a player's input is found sixteen frames at a time: its bits lie in
// one byte of the record or two (the 2-player format's byte 3 holds X Y Z M);
// `keepFirst` is 1 everywhere but at the player's bits of the first,
// `keepSecond` the same for the second byte's bits, at the first byte's place:
// it is laid over the group read `apart` bytes later, so that each frame's
// two parts meet in one byte, and a frame holds input when either does.
struct PlayerGroups {
    Group keepFirst{};
    Group keepSecond{};
    int apart = 0;  // how many bytes the second lies after the first; 0: no second
    std::array<std::uint8_t, 3> masks{};
};

struct CountPlan {
    std::array<PlayerGroups, 3> players{};
    // Each byte of the record is one player's whole (the 3-player format):
    // the bytes' own counts are the players'.
    bool bytePerPlayer = false;
};

CountPlan PlanOf(const PlayerMasks& masks)
{
    CountPlan plan;
    plan.bytePerPlayer = true;
    for (std::size_t b = 0; b < 3; ++b) plan.bytePerPlayer = plan.bytePerPlayer && masks[b][b] == 0xFF;
    for (std::size_t p = 0; p < 3; ++p) {
        std::array<std::uint8_t, kGroupBytes> first, second;
        first.fill(0xFF);
        second.fill(0xFF);
        int firstByte = -1;
        for (int b = 0; b < 3; ++b) {
            const std::uint8_t mask = masks[p][static_cast<std::size_t>(b)];
            plan.players[p].masks[static_cast<std::size_t>(b)] = mask;
            if (!mask) continue;
            auto& part = firstByte < 0 ? first : second;
            if (firstByte < 0)
                firstByte = b;
            else
                plan.players[p].apart = b - firstByte;
            for (std::size_t f = 0; f < kGroupFrames; ++f)
                part[f * kRecord + static_cast<std::size_t>(firstByte)] = static_cast<std::uint8_t>(~mask);
        }
        std::memcpy(plan.players[p].keepFirst.data(), first.data(), kGroupBytes);
        std::memcpy(plan.players[p].keepSecond.data(), second.data(), kGroupBytes);
    }
    return plan;
}

std::uint64_t SumOf(const Bytes16& counts)
{
    std::uint64_t sum = 0;
    for (int i = 0; i < 16; ++i) sum += counts[i];
    return sum;
}

// Adds the frames of `records` that hold each player's input (a held button is a 0 bit).
void CountRecords(std::span<const std::uint8_t> records, const CountPlan& plan, StretchCounts& into)
{
    std::array<std::uint64_t, 3> found{};
    const std::size_t frames = records.size() / kRecord;
    const std::uint8_t* at = records.data();
    std::size_t frame = 0;
    const Bytes16 keepNothing{};
    // The split players' second parts are read a few bytes past the group: the last frame is counted alone.
    const bool split = !plan.bytePerPlayer;
    const auto fits = [&] { return frame + kGroupFrames + (split ? 1 : 0) <= frames; };
    while (fits()) {
        std::array<Group, 3> counts{};
        for (int groups = 0; groups < kMostGroupsCounted && fits();
             ++groups, frame += kGroupFrames, at += kGroupBytes) {
            const Group held = LoadGroup(at);
            if (!split) {
                for (std::size_t v = 0; v < 3; ++v) counts[0][v] += HeldWhere(held[v], keepNothing);
                continue;
            }
            for (std::size_t p = 0; p < 3; ++p) {
                const PlayerGroups& player = plan.players[p];
                if (player.apart == 0) {
                    for (std::size_t v = 0; v < 3; ++v)
                        counts[p][v] += HeldWhere(held[v], player.keepFirst[v]);
                    continue;
                }
                const Group later = LoadGroup(at + player.apart);
                for (std::size_t v = 0; v < 3; ++v)
                    counts[p][v] +=
                        HeldWhere(held[v], player.keepFirst[v]) | HeldWhere(later[v], player.keepSecond[v]);
            }
        }
        if (!split) {
            // Byte i of the group is byte i % 3 of its record, which is player i % 3 + 1's.
            for (std::size_t v = 0; v < 3; ++v)
                for (std::size_t i = 0; i < 16; ++i) found[(16 * v + i) % 3] += counts[0][v][i];
        } else {
            for (std::size_t p = 0; p < 3; ++p)
                for (std::size_t v = 0; v < 3; ++v) found[p] += SumOf(counts[p][v]);
        }
    }
    for (; frame < frames; ++frame, at += kRecord)
        for (std::size_t p = 0; p < 3; ++p) {
            const auto& masks = plan.players[p].masks;
            found[p] += ((~at[0] & masks[0]) | (~at[1] & masks[1]) | (~at[2] & masks[2])) != 0;
        }
    for (std::size_t p = 0; p < 3; ++p) into.players[p] += static_cast<std::uint32_t>(found[p]);
}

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

std::size_t OverviewCounts::HeldBytes() const
{
    return m_counts.capacity() * sizeof(StretchCounts) + m_known.capacity() / 8;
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
    const CountPlan masks = PlanOf(MasksOf(threePlayer));
    const std::int32_t blockFrames = std::min(kBlockFrames, layout.LastFrame(lastStretch));
    std::vector<std::uint8_t> block(static_cast<std::size_t>(blockFrames) * kRecord);
    StretchCounts current;
    std::int32_t stretch = firstStretch;
    // In 64 bits: one past the longest movie's last frame does not fit 32.
    const std::int64_t end = layout.LastFrame(lastStretch);
    for (std::int64_t frame = layout.FirstFrame(firstStretch); frame <= end;) {
        if (goOn && !goOn()) return FileError{kCancelled};
        const std::int64_t frames = std::min<std::int64_t>(blockFrames, end - frame + 1);
        const std::span<std::uint8_t> into(block.data(), static_cast<std::size_t>(frames) * kRecord);
        const Result<std::size_t> read = reader(static_cast<std::int32_t>(frame), into);
        if (!read) return FileError{read.Error()};
        // A block holds whole stretches, or a part of one.
        for (std::int64_t at = frame; at < frame + frames;) {
            const std::int64_t stretchLast = layout.LastFrame(stretch);
            const std::int64_t partLast = std::min(stretchLast, frame + frames - 1);
            CountRecords(into.subspan(static_cast<std::size_t>(at - frame) * kRecord,
                                      static_cast<std::size_t>(partLast - at + 1) * kRecord),
                         masks, current);
            if (partLast == stretchLast) {
                counted(stretch, current);
                current = {};
                ++stretch;
            }
            at = partLast + 1;
        }
        frame += frames;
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
