#include "changes/ByteShift.h"

#include "history/ByteCodec.h"
#include "record/MovieFile.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace plix {
namespace {

constexpr std::uint64_t kRecord = MovieFile::FrameRecordSize;
constexpr std::uint8_t kBlank = 0xFF;

std::uint64_t OffsetOf(std::int64_t frame)
{
    return static_cast<std::uint64_t>(MovieFile::FrameOffset(frame));
}

// Bytes [from, from + into.size()) of the before-side, which may start
// before it: those outside its `size` bytes are blank.
Status ReadOrBlank(RegionSource& before, std::uint64_t size, std::int64_t from, std::span<std::uint8_t> into)
{
    std::fill(into.begin(), into.end(), kBlank);
    const std::int64_t start = std::max<std::int64_t>(from, 0);
    const std::int64_t end = std::min<std::int64_t>(from + static_cast<std::int64_t>(into.size()),
                                                    static_cast<std::int64_t>(size));
    if (start >= end) return Succeeded();
    return before.Read(
        static_cast<std::uint64_t>(start),
        into.subspan(static_cast<std::size_t>(start - from), static_cast<std::size_t>(end - start)));
}

// Puts the ticked bytes of `moved` into `into`, whose first byte is at
// `position` of the region (a record starts at every third). A frame's
// mask repeats every 24 bytes, three words, so most of it goes a word at a
// time: a shift of a long movie passes every byte of it through here.
void TakeTicked(std::span<std::uint8_t> into, std::span<const std::uint8_t> moved, std::uint64_t position,
                const ByteSelection& ticked)
{
    constexpr std::size_t kPeriod = 24;
    std::array<std::uint8_t, kPeriod> maskBytes{};
    for (std::size_t i = 0; i < kPeriod; ++i)
        maskBytes[i] = ticked[(position + i) % kRecord] ? std::uint8_t{0xFF} : std::uint8_t{0};
    std::array<std::uint64_t, 3> masks{};
    std::memcpy(masks.data(), maskBytes.data(), kPeriod);
    std::size_t i = 0;
    for (; i + kPeriod <= into.size(); i += kPeriod)
        for (std::size_t w = 0; w < masks.size(); ++w) {
            std::uint64_t own = 0;
            std::uint64_t shifted = 0;
            std::memcpy(&own, into.data() + i + 8 * w, 8);
            std::memcpy(&shifted, moved.data() + i + 8 * w, 8);
            own = (shifted & masks[w]) | (own & ~masks[w]);
            std::memcpy(into.data() + i + 8 * w, &own, 8);
        }
    for (; i < into.size(); ++i)
        if (maskBytes[i % kPeriod]) into[i] = moved[i];
}

}  // namespace

MovieChange ByteShift::Insert(const ByteSelection& bytes, std::int32_t at, std::int32_t count,
                              std::int32_t frames)
{
    return MovieChange(std::make_shared<ByteShift>(Way::Insert, bytes, at, count, frames));
}

MovieChange ByteShift::Clone(const ByteSelection& bytes, std::int32_t first, std::int32_t count,
                             std::int32_t frames)
{
    return MovieChange(std::make_shared<ByteShift>(Way::Clone, bytes, first + count, count, frames));
}

MovieChange ByteShift::Delete(const ByteSelection& bytes, std::int32_t first, std::int32_t count,
                              std::int32_t frames)
{
    return MovieChange(std::make_shared<ByteShift>(Way::Delete, bytes, first, count, frames));
}

std::vector<std::uint8_t> ByteShift::Params() const
{
    std::vector<std::uint8_t> params;
    ByteWriter out(params);
    out.U8(static_cast<std::uint8_t>(m_way));
    std::uint8_t mask = 0;
    for (std::size_t b = 0; b < m_bytes.size(); ++b)
        if (m_bytes[b]) mask = static_cast<std::uint8_t>(mask | (1u << b));
    out.U8(mask);
    out.I32(m_at);
    out.I32(m_count);
    out.I32(m_frames);
    return params;
}

std::optional<MovieChange> ByteShift::Decode(std::span<const std::uint8_t> params)
{
    if (params.size() != kParamsSize) return std::nullopt;
    ByteReader in(params);
    const std::uint8_t way = in.U8();
    const std::uint8_t mask = in.U8();
    const std::int64_t at = in.I32();
    const std::int64_t count = in.I32();
    const std::int64_t frames = in.I32();
    if (way > static_cast<std::uint8_t>(Way::Delete) || mask > 7 || count < 1 || frames < 0)
        return std::nullopt;
    const auto kind = static_cast<Way>(way);
    const std::int64_t first = kind == Way::Clone ? at - count : at;
    // A deletion's frames are in the movie; an insertion's or clone's go in
    // at most after its last frame, and fit in a movie.
    const bool fits = kind == Way::Delete ? at + count - 1 <= frames
                                          : at <= frames + 1 && frames + count <= MovieFile::kMaxFrameCount;
    if (first < 1 || !fits) return std::nullopt;
    const ByteSelection bytes{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0};
    return MovieChange(std::make_shared<ByteShift>(kind, bytes, static_cast<std::int32_t>(at),
                                                   static_cast<std::int32_t>(count),
                                                   static_cast<std::int32_t>(frames)));
}

ChangeRegion ByteShift::Region(std::uint64_t lengthBefore) const
{
    // To the end of the file: an insertion moves everything after its frames.
    const std::uint64_t offset = std::min(OffsetOf(FirstFrame()), lengthBefore);
    const std::uint64_t before = lengthBefore - offset;
    const std::uint64_t grown = m_way == Way::Delete ? 0 : kRecord * static_cast<std::uint64_t>(m_count);
    return {offset, before, before + grown};
}

ChangeMetrics ByteShift::Metrics() const
{
    // Frames from the first moved one to the end hold other input; those of
    // an insertion are said to be replaced, with the appended ones after them.
    ChangeMetrics metrics;
    metrics.firstFrame = m_at;
    if (m_way == Way::Delete) {
        metrics.lastFrame = m_frames;
        return metrics;
    }
    metrics.framesRemoved = m_frames - m_at + 1;
    metrics.framesInserted = metrics.framesRemoved + m_count;
    return metrics;
}

Status ByteShift::After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                        std::span<std::uint8_t> into) const
{
    const std::uint64_t shift = kRecord * static_cast<std::uint64_t>(m_count);
    // A clone's copied frames stay as they are, every byte of them.
    const std::uint64_t lead = m_way == Way::Clone ? shift : 0;
    const std::uint64_t from = std::clamp(lead, at, at + into.size());
    const std::span<std::uint8_t> part = into.subspan(static_cast<std::size_t>(from - at));
    // The ticked bytes come from `shift` bytes before (an insertion) or after.
    const bool fromBefore = m_way != Way::Delete;
    const std::int64_t source = fromBefore
                                    ? static_cast<std::int64_t>(from) - static_cast<std::int64_t>(shift)
                                    : static_cast<std::int64_t>(from + shift);
    std::vector<std::uint8_t> moved(part.size());
    const auto readMoved = [&] { return ReadOrBlank(before, region.beforeSize, source, moved); };
    // The lower bytes are read first: the history unpacks the blocks of its
    // kept bytes ahead only while they are asked for in order.
    if (fromBefore && !part.empty())
        if (Status read = readMoved(); !read) return read;
    // Every byte where it was, blank past the old end: the bytes not ticked.
    if (Status read = ReadOrBlank(before, region.beforeSize, static_cast<std::int64_t>(at), into); !read)
        return read;
    if (!fromBefore && !part.empty())
        if (Status read = readMoved(); !read) return read;
    TakeTicked(part, moved, from, m_bytes);
    return Succeeded();
}

}  // namespace plix
