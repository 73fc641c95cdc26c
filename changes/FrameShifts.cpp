/*
 * Computes how the file's tail looks after frames are inserted, cloned or deleted. For each kind,
 * Region gives the stretch from the first affected byte to the end of the file with its old and
 * new sizes, and After produces any piece of the new stretch from the old bytes. Positions passed
 * to After count from the region's start, not the file's. Params and Decode must list the same
 * numbers in the same order.
 */
#include "changes/FrameShifts.h"

#include "changes/RegionSegment.h"
#include "history/ByteCodec.h"
#include "record/MovieFile.h"

#include <algorithm>
#include <initializer_list>

namespace plix {
namespace {

// Each kind's parameters: its frame numbers and counts, 4 bytes each.
std::vector<std::uint8_t> Numbers(std::initializer_list<std::int32_t> values)
{
    std::vector<std::uint8_t> params;
    ByteWriter out(params);
    for (const std::int32_t value : values) out.I32(value);
    return params;
}

constexpr std::uint64_t kRecord = MovieFile::FrameRecordSize;
constexpr std::uint8_t kBlank = 0xFF;

std::uint64_t OffsetOf(std::int32_t frame)
{
    return static_cast<std::uint64_t>(MovieFile::FrameOffset(frame));
}

std::uint64_t FramesBytes(std::int32_t count)
{
    // The count must not be negative: the cast would turn it into a huge size. The Decode methods
    // refuse such counts.
    return kRecord * static_cast<std::uint64_t>(count);
}

}  // namespace

std::vector<std::uint8_t> InsertFrames::Params() const
{
    return Numbers({m_frame, m_count});
}

std::optional<MovieChange> InsertFrames::Decode(std::span<const std::uint8_t> params)
{
    if (params.size() != kParamsSize) return std::nullopt;
    ByteReader in(params);
    const std::int32_t frame = in.I32();
    const std::int32_t count = in.I32();
    // Frame numbers start at 1. A count of 0 is accepted and inserts no records.
    if (frame < 1 || count < 0) return std::nullopt;
    return MovieChange(std::make_shared<InsertFrames>(frame, count));
}

ChangeRegion InsertFrames::Region(std::uint64_t lengthBefore) const
{
    // A file without a whole header gets zeros up to the first record.
    const std::uint64_t at = OffsetOf(m_frame);
    // If the file ends before the frame's offset, the region starts at the file's end instead.
    // Ending 4 bytes early with two frames to insert gives sizes 0 and 4 + 6 = 10; with 30 bytes
    // from the offset on, they are 30 and 36.
    const std::uint64_t offset = std::min(at, lengthBefore);
    const std::uint64_t before = lengthBefore - offset;
    return {offset, before, (at - offset) + FramesBytes(m_count) + before};
}

ChangeMetrics InsertFrames::Metrics() const
{
    ChangeMetrics metrics;
    metrics.firstFrame = m_frame;
    metrics.framesInserted = m_count;
    return metrics;
}

Status InsertFrames::After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                           std::span<std::uint8_t> into) const
{
    // The gap is nonzero only when the file ended before the insertion point, and then there are
    // no old bytes to move. Otherwise the new region is the blank records followed by the old
    // bytes: with two blank frames, new byte 7 is old byte 1.
    const std::uint64_t gap = OffsetOf(m_frame) - region.offset;
    const std::uint64_t blank = FramesBytes(m_count);
    auto fillWith = [](std::uint8_t value) {
        return [value](std::uint64_t, std::span<std::uint8_t> part) {
            std::fill(part.begin(), part.end(), value);
            return Succeeded();
        };
    };
    if (Status s = FillSegment(at, into, 0, gap, fillWith(0)); !s) return s;
    if (Status s = FillSegment(at, into, gap, blank, fillWith(kBlank)); !s) return s;
    return FillSegment(
        at, into, gap + blank, region.beforeSize,
        [&](std::uint64_t from, std::span<std::uint8_t> part) { return before.Read(from, part); });
}

std::vector<std::uint8_t> CloneFrames::Params() const
{
    return Numbers({m_first, m_count, m_times, m_into});
}

std::optional<MovieChange> CloneFrames::Decode(std::span<const std::uint8_t> params)
{
    if (params.size() != kParamsSize) return std::nullopt;
    ByteReader in(params);
    const std::int32_t first = in.I32();
    const std::int32_t count = in.I32();
    const std::int32_t times = in.I32();
    const std::int32_t into = in.I32();
    // The sum is taken in 64 bits because `first` at its largest value plus a count of 1 would
    // overflow 32 bits. `into` may lie inside the block or right after it, but nowhere else.
    if (first < 1 || count < 1 || times < 0 || into < first || into > std::int64_t{first} + count)
        return std::nullopt;
    return MovieChange(std::make_shared<CloneFrames>(first, count, times, into));
}

ChangeRegion CloneFrames::Region(std::uint64_t lengthBefore) const
{
    // The region starts at the block's first frame even when the copies go in later, so that After
    // can read the whole block through `before`.
    const std::uint64_t offset = std::min(OffsetOf(m_first), lengthBefore);
    const std::uint64_t before = lengthBefore - offset;
    return {offset, before, before + FramesBytes(m_count) * static_cast<std::uint64_t>(m_times)};
}

ChangeMetrics CloneFrames::Metrics() const
{
    ChangeMetrics metrics;
    metrics.firstFrame = m_into;
    metrics.framesInserted = static_cast<std::int32_t>(std::int64_t{m_count} * m_times);
    return metrics;
}

Status CloneFrames::After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                          std::span<std::uint8_t> into) const
{
    // The new region is `lead` old bytes, the copies, then the old bytes from `lead` on. Cloning
    // frames 10 to 13 once before frame 13 gives a lead of 9 and a block of 12.
    const std::uint64_t lead = FramesBytes(m_into - m_first);
    const std::uint64_t block = FramesBytes(m_count);
    const std::uint64_t copies = block * static_cast<std::uint64_t>(m_times);
    const auto fromBefore = [&](std::uint64_t shift) {
        return [&before, shift](std::uint64_t from, std::span<std::uint8_t> part) {
            return before.Read(from + shift, part);
        };
    };
    if (Status s = FillSegment(at, into, 0, lead, fromBefore(0)); !s) return s;
    // The copies, one block of records at a time; a short last record's
    // missing bytes are copied as blank ones. Put in before the last frame
    // of the block (a short last record stays last), they start with that
    // frame, so the frames still follow in the block's order.
    const Status copied =
        FillSegment(at, into, lead, copies, [&](std::uint64_t from, std::span<std::uint8_t> part) {
            while (!part.empty()) {
                // Starting at `lead` rotates the block. In that example the copy reads frame 13,
                // then wraps to 10, 11 and 12; between the old 10 to 12 and the old 13, the result
                // runs 10 to 13 twice. The modulo needs a block of at least one frame.
                const std::uint64_t in = (lead + from) % block;
                const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(part.size(), block - in));
                const std::span<std::uint8_t> piece = part.first(size);
                if (Status read = before.Read(in, piece); !read) return read;
                // With a block of 12 bytes but only 10 in the old region, bytes 10 and 11 of each
                // copy become blank, whatever the read left there.
                for (std::size_t i = 0; i < size; ++i)
                    if (in + i >= region.beforeSize) piece[i] = kBlank;
                part = part.subspan(size);
                from += size;
            }
            return Succeeded();
        });
    if (!copied) return copied;
    // The subtraction is capped so that a region shorter than the lead gives an empty tail, not a
    // wrapped size.
    return FillSegment(at, into, lead + copies, region.beforeSize - std::min(lead, region.beforeSize),
                       fromBefore(lead));
}

std::vector<std::uint8_t> DeleteFrames::Params() const
{
    return Numbers({m_first, m_count});
}

std::optional<MovieChange> DeleteFrames::Decode(std::span<const std::uint8_t> params)
{
    if (params.size() != kParamsSize) return std::nullopt;
    ByteReader in(params);
    const std::int32_t first = in.I32();
    const std::int32_t count = in.I32();
    if (first < 1 || count < 0) return std::nullopt;
    return MovieChange(std::make_shared<DeleteFrames>(first, count));
}

ChangeRegion DeleteFrames::Region(std::uint64_t lengthBefore) const
{
    const std::uint64_t offset = std::min(OffsetOf(m_first), lengthBefore);
    const std::uint64_t before = lengthBefore - offset;
    // Deleting more than the file holds leaves nothing rather than wrapping below zero: 30 bytes
    // less four frames leaves 18, while 10 bytes leaves 0.
    return {offset, before, before - std::min(before, FramesBytes(m_count))};
}

ChangeMetrics DeleteFrames::Metrics() const
{
    ChangeMetrics metrics;
    metrics.firstFrame = m_first;
    metrics.framesRemoved = m_count;
    return metrics;
}

Status DeleteFrames::After(const ChangeRegion&, RegionSource& before, std::uint64_t at,
                           std::span<std::uint8_t> into) const
{
    // Each byte comes from the length of the removed frames further on, so with four frames
    // removed, new byte 0 is old byte 12.
    return before.Read(at + FramesBytes(m_count), into);
}

}  // namespace plix
