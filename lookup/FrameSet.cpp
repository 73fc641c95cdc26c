/*
 * Keeps frame numbers in stretches, each a sorted list of runs until that grows too long and is
 * turned into a bitmap. Adding cuts a run at stretch borders and appends only to the last stretch,
 * so callers must add in ascending order. Lookups find a stretch by binary search, then ask it for
 * the nearest held offset, whichever form it has. As no stretch is stored without members, a
 * lookup that runs out of one stretch needs to go no further than its neighbour.
 */
#include "lookup/FrameSet.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>

namespace plix {
namespace {

// Both ends are inclusive. Bits 60..130 take three turns: 4 bits of word 0, all of word 1, then 3
// bits of word 2. The offset is wider than 16 bits, so it can step past 65,535 and end the loop.
void SetBits(std::vector<std::uint64_t>& bits, unsigned first, unsigned last)
{
    for (unsigned offset = first; offset <= last;) {
        const unsigned bit = offset % 64;
        const unsigned span = std::min(64 - bit, last - offset + 1);
        // A full word is a case of its own because shifting a 64-bit value by 64 is undefined.
        const std::uint64_t mask = span == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << span) - 1) << bit;
        bits[offset / 64] |= mask;
        offset += span;
    }
}

}  // namespace

void FrameSet::Add(std::int32_t first, std::int32_t last)
{
    assert(first >= 1 && first <= last);
    // Counted without looking for overlap, so a frame added twice would count twice.
    m_count += std::int64_t{last} - first + 1;
    // Frames 65,530..65,540 become offsets 65,529..65,535 of stretch 0 and 0..3 of stretch 1.
    // `from` has 64 bits so that `to + 1` does not overflow when `last` is the largest 32-bit
    // number.
    for (std::int64_t from = first; from <= last;) {
        const auto index = static_cast<std::int32_t>((from - 1) >> kStretchShift);
        const std::int64_t stretchLast = (std::int64_t{index} + 1) * kStretchFrames;
        const std::int64_t to = std::min<std::int64_t>(last, stretchLast);
        if (m_stretches.empty() || m_stretches.back().index != index) {
            assert(m_stretches.empty() || m_stretches.back().index < index);
            m_stretches.push_back(Stretch{index, {}, {}});
        }
        const auto offset = [index](std::int64_t frame) {
            return static_cast<std::uint16_t>(frame - 1 - std::int64_t{index} * kStretchFrames);
        };
        AddToStretch(m_stretches.back(), offset(from), offset(to));
        from = to + 1;
    }
}

void FrameSet::AddToStretch(Stretch& stretch, std::uint16_t first, std::uint16_t last)
{
    if (!stretch.bits.empty()) return SetBits(stretch.bits, first, last);
    assert(stretch.runs.empty() || stretch.runs.back().last < first);
    // A run that touches the last one extends it, which keeps a gap between stored runs and delays
    // the change to bits. The sum is an int, so 65,535 + 1 does not wrap to 0.
    if (!stretch.runs.empty() && stretch.runs.back().last + 1 == first) {
        stretch.runs.back().last = last;
        return;
    }
    stretch.runs.push_back(Run{first, last});
    // With 4-byte runs the limit is 2,048, so the 2,049th run turns the stretch into 1,024 words,
    // for good until Clear.
    if (stretch.runs.size() <= kMostRuns) return;
    stretch.bits.assign(kWords, 0);
    for (const Run& run : stretch.runs) SetBits(stretch.bits, run.first, run.last);
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity
    // that HeldBytes counts.
    std::vector<Run>().swap(stretch.runs);
}

void FrameSet::Clear()
{
    std::vector<Stretch>().swap(m_stretches);
    m_count = 0;
}

bool FrameSet::Contains(std::int32_t frame) const
{
    if (frame < 1) return false;
    const auto offset = static_cast<std::uint16_t>((frame - 1) & (kStretchFrames - 1));
    const std::int32_t index = (frame - 1) >> kStretchShift;
    const auto stretch =
        std::lower_bound(m_stretches.begin(), m_stretches.end(), index,
                         [](const Stretch& held, std::int32_t wanted) { return held.index < wanted; });
    if (stretch == m_stretches.end() || stretch->index != index) return false;
    // The first member from `offset` on is `offset` itself exactly when the frame is held.
    const std::optional<std::uint16_t> first = FirstFrom(*stretch, offset);
    return first && *first == offset;
}

std::optional<std::int32_t> FrameSet::After(std::int32_t frame) const
{
    // Nothing can lie above the largest number, and `frame + 1` would not fit.
    if (frame >= std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    const std::int32_t from = std::max(frame, 0);  // frame from + 1 is the first one wanted
    const std::int32_t index = from >> kStretchShift;
    auto stretch =
        std::lower_bound(m_stretches.begin(), m_stretches.end(), index,
                         [](const Stretch& held, std::int32_t wanted) { return held.index < wanted; });
    if (stretch == m_stretches.end()) return std::nullopt;
    if (stretch->index == index) {
        if (const auto found = FirstFrom(*stretch, static_cast<std::uint16_t>(from & (kStretchFrames - 1))))
            return FrameOf(*stretch, *found);
        // The stretch has nothing later, so the answer is the first member of the next one.
        if (++stretch == m_stretches.end()) return std::nullopt;
    }
    return FrameOf(*stretch, *FirstFrom(*stretch, 0));
}

std::optional<std::int32_t> FrameSet::Before(std::int64_t frame) const
{
    if (frame <= 1) return std::nullopt;
    // The offset of frame - 1 from frame 1.
    const auto upTo = static_cast<std::int32_t>(
        std::min<std::int64_t>(frame, std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) - 2);
    const std::int32_t index = upTo >> kStretchShift;
    auto stretch =
        std::upper_bound(m_stretches.begin(), m_stretches.end(), index,
                         [](std::int32_t wanted, const Stretch& held) { return wanted < held.index; });
    if (stretch == m_stretches.begin()) return std::nullopt;
    // Steps back from the first stretch above `index` to the last one at or below it.
    --stretch;
    if (stretch->index == index) {
        if (const auto found = LastUpTo(*stretch, static_cast<std::uint16_t>(upTo & (kStretchFrames - 1))))
            return FrameOf(*stretch, *found);
        if (stretch == m_stretches.begin()) return std::nullopt;
        --stretch;
    }
    return FrameOf(*stretch, *LastUpTo(*stretch, kStretchFrames - 1));
}

std::optional<std::uint16_t> FrameSet::FirstFrom(const Stretch& stretch, std::uint16_t offset)
{
    if (stretch.bits.empty()) {
        const auto run =
            std::lower_bound(stretch.runs.begin(), stretch.runs.end(), offset,
                             [](const Run& held, std::uint16_t wanted) { return held.last < wanted; });
        if (run == stretch.runs.end()) return std::nullopt;
        // With runs 5..9 and 20..30, offset 7 lies in a run and gives 7, while 12 lies in a gap
        // and gives 20.
        return std::max(run->first, offset);
    }
    std::size_t word = offset / 64;
    // Clears the bits below `offset` in its word; later words are taken whole.
    std::uint64_t bits = stretch.bits[word] & (~std::uint64_t{0} << (offset % 64));
    while (bits == 0) {
        if (++word == kWords) return std::nullopt;
        bits = stretch.bits[word];
    }
    return static_cast<std::uint16_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
}

std::optional<std::uint16_t> FrameSet::LastUpTo(const Stretch& stretch, std::uint16_t offset)
{
    if (stretch.bits.empty()) {
        auto run =
            std::upper_bound(stretch.runs.begin(), stretch.runs.end(), offset,
                             [](std::uint16_t wanted, const Run& held) { return wanted < held.first; });
        if (run == stretch.runs.begin()) return std::nullopt;
        --run;
        // With runs 5..9 and 20..30, offset 25 gives 25 and 12 gives 9.
        return std::min(run->last, offset);
    }
    std::size_t word = offset / 64;
    const unsigned bit = offset % 64;
    // Keeps the bits up to and including `offset`: bit 3 gives a mask of 15.
    std::uint64_t bits = stretch.bits[word] & (bit == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << bit) - 1);
    while (bits == 0) {
        // Word 0 is tested before the decrement, so the wrapped index is never used.
        if (word-- == 0) return std::nullopt;
        bits = stretch.bits[word];
    }
    return static_cast<std::uint16_t>(word * 64 + 63 - static_cast<std::size_t>(std::countl_zero(bits)));
}

std::int32_t FrameSet::FrameOf(const Stretch& stretch, std::uint16_t offset)
{
    return static_cast<std::int32_t>(std::int64_t{stretch.index} * kStretchFrames + offset + 1);
}

std::size_t FrameSet::HeldBytes() const
{
    // Capacities rather than sizes, since spare room is memory held too.
    std::size_t bytes = m_stretches.capacity() * sizeof(Stretch);
    for (const Stretch& stretch : m_stretches)
        bytes += stretch.runs.capacity() * sizeof(Run) + stretch.bits.capacity() * sizeof(std::uint64_t);
    return bytes;
}

}  // namespace plix
