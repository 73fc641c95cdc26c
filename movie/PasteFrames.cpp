/*
 * Works out the bytes a paste leaves in a movie file, whether it replaces buttons, merges them or
 * inserts frames. Region gives the stretch of the file that changes, and After computes a slice of
 * its new content from a RegionSource, which supplies the old movie bytes and the clip's bytes.
 * Apply passes WriteAfterSide a source built on the movie and the records in memory. Params and
 * Decode carry the settings without the records, so a decoded paste can still compute After from a
 * source that has them, but its Apply fails.
 */
#include "movie/PasteFrames.h"

#include "fileio/FileErrorCodes.h"
#include "history/ByteCodec.h"
#include "history/Crc32.h"
#include "movie/MovieFile.h"
#include "movie/RegionSegment.h"
#include "movie/RegionWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace plix {
namespace {

constexpr std::uint64_t kRecord = MovieFile::FrameRecordSize;

std::uint64_t OffsetOf(std::int64_t frame)
{
    return static_cast<std::uint64_t>(MovieFile::FrameOffset(frame));
}

std::uint64_t FramesBytes(std::int64_t count)
{
    return kRecord * static_cast<std::uint64_t>(count);
}

// The movie as the before-side, and the records a paste holds as its added
// bytes: what the paste is made from the first time.
class MovieAndClipSource : public RegionSource {
public:
    MovieAndClipSource(MovieFile& movie, const ChangeRegion& region, std::span<const std::uint8_t> added)
        : m_movie(movie, region), m_added(added)
    {
    }
    Status Read(std::uint64_t at, std::span<std::uint8_t> into) override { return m_movie.Read(at, into); }
    Status ReadAdded(std::uint64_t at, std::span<std::uint8_t> into) override
    {
        // Bytes past the end of the records read as zero: with 6 added bytes, a read of 4 at 4
        // gets 2 copied and 2 zeros.
        std::fill(into.begin(), into.end(), std::uint8_t{0});
        if (at < m_added.size()) {
            const std::size_t size = std::min(into.size(), static_cast<std::size_t>(m_added.size() - at));
            std::memcpy(into.data(), m_added.data() + at, size);
        }
        return Succeeded();
    }

private:
    MovieRegionSource m_movie;
    std::span<const std::uint8_t> m_added;
};

}  // namespace

// Members are initialised in the order the class declares them, so m_records must stay last there:
// the frame count and checksum are taken before the move empties the clip.
PasteFrames::PasteFrames(std::int32_t first, std::int32_t count, PasteMode mode, PastedRecords clip)
    : m_first(first),
      m_count(count),
      m_mode(mode),
      m_written(clip.written),
      m_clipFrames(static_cast<std::int32_t>(clip.records.size() / kRecord)),
      m_checksum(Crc32::Of(clip.records)),
      m_records(std::make_shared<const std::vector<std::uint8_t>>(std::move(clip.records)))
{
}

PasteFrames::PasteFrames(std::int32_t first, std::int32_t count, PasteMode mode, const FrameBytes& written,
                         std::int32_t clipFrames, std::uint32_t checksum)
    : m_first(first),
      m_count(count),
      m_mode(mode),
      m_written(written),
      m_clipFrames(clipFrames),
      m_checksum(checksum)
{
}

// Decode reads these fields in the same order and widths, 4 + 4 + 1 + 3 + 4 + 4 = 20 bytes, so the
// two and kParamsSize change together.
std::vector<std::uint8_t> PasteFrames::Params() const
{
    std::vector<std::uint8_t> params;
    ByteWriter out(params);
    out.I32(m_first);
    out.I32(m_count);
    out.U8(static_cast<std::uint8_t>(m_mode));
    out.Raw(m_written);
    out.I32(m_clipFrames);
    out.U32(m_checksum);
    return params;
}

std::optional<MovieChange> PasteFrames::Decode(std::span<const std::uint8_t> params)
{
    if (params.size() != kParamsSize) return std::nullopt;
    ByteReader in(params);
    const std::int32_t first = in.I32();
    const std::int32_t count = in.I32();
    const std::uint8_t mode = in.U8();
    FrameBytes written;
    const auto bytes = in.Raw(written.size());
    std::copy(bytes.begin(), bytes.end(), written.begin());
    const std::int32_t clipFrames = in.I32();
    const std::uint32_t checksum = in.U32();
    // The mode is checked as a number before the cast to the enum. A clip of no frames would make
    // the period in ReadPasted zero, and its modulo undefined.
    if (first < 1 || count < 1 || mode > static_cast<std::uint8_t>(PasteMode::Insert) || clipFrames < 1)
        return std::nullopt;
    // The constructor is private, so std::make_shared couldn't call it.
    return MovieChange(std::shared_ptr<const PasteFrames>(
        new PasteFrames(first, count, static_cast<PasteMode>(mode), written, clipFrames, checksum)));
}

// An insert replaces everything from the paste point to the end of the file. With the record at
// 100, 2 frames and a length of 130, that is 30 bytes before and 36 after; with a length of 90 it
// is 0 before and 10 + 6 after. The other modes keep the length, and their region is empty when
// the paste starts past the end.
ChangeRegion PasteFrames::Region(std::uint64_t lengthBefore) const
{
    const std::uint64_t at = OffsetOf(m_first);
    const std::uint64_t offset = std::min(at, lengthBefore);
    if (m_mode == PasteMode::Insert) {
        // As for blank frames: a file without a whole header gets zeros up to the first record.
        const std::uint64_t before = lengthBefore - offset;
        return {offset, before, (at - offset) + FramesBytes(m_count) + before};
    }
    // Frames in the movie only; a short last record stays short.
    const std::uint64_t size = std::min(OffsetOf(std::int64_t{m_first} + m_count), lengthBefore) - offset;
    return {offset, size, size};
}

ChangeMetrics PasteFrames::Metrics() const
{
    ChangeMetrics metrics;
    metrics.firstFrame = m_first;
    if (m_mode == PasteMode::Insert)
        metrics.framesInserted = m_count;
    else
        metrics.lastFrame = static_cast<std::int32_t>(std::int64_t{m_first} + m_count - 1);
    return metrics;
}

// Taken from the frame count, not from m_records, so it also holds for a decoded paste.
std::uint64_t PasteFrames::AddedSize() const
{
    return FramesBytes(m_clipFrames);
}

std::span<const std::uint8_t> PasteFrames::Added() const
{
    if (!m_records) return {};
    return *m_records;
}

PasteFrames::Order PasteFrames::WriteOrder() const
{
    // An insert moves the tail towards the end, so writing from the front would overwrite old
    // bytes before they were read.
    return m_mode == PasteMode::Insert ? Order::BackToFront : Order::FrontToBack;
}

Status PasteFrames::ReadPasted(RegionSource& source, std::uint64_t at, std::span<std::uint8_t> into) const
{
    const std::uint64_t period = FramesBytes(m_clipFrames);
    while (!into.empty()) {
        // Each pass stops at the end of the clip and the next starts again at its beginning: with
        // a 6-byte clip, 7 bytes from 4 are read as 2 at 4, then 5 at 0.
        const std::uint64_t in = at % period;
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), period - in));
        if (Status read = source.ReadAdded(in, into.first(size)); !read) return read;
        into = into.subspan(size);
        at += size;
    }
    return Succeeded();
}

Status PasteFrames::After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                          std::span<std::uint8_t> into) const
{
    // Positions from the first pasted frame's record, whose byte of the
    // record is position % 3.
    const auto writtenAt = [this](std::uint64_t position) { return m_written[position % kRecord]; };
    if (m_mode != PasteMode::Insert) {
        std::vector<std::uint8_t> clip(into.size());
        if (Status read = before.Read(at, into); !read) return read;
        if (Status read = ReadPasted(before, at, clip); !read) return read;
        for (std::size_t i = 0; i < into.size(); ++i) {
            const std::uint8_t written = writtenAt(at + i);
            // Held is 0, so merging is an AND, and ~written turns unwritten clip bits to 1, which
            // leaves the movie's bits alone. In four bits, with movie 1110, clip 0101 and written
            // 0011, Merge gives 1100 and Overwrite 1101.
            into[i] = m_mode == PasteMode::Merge
                          ? static_cast<std::uint8_t>(into[i] & (clip[i] | ~written))
                          : static_cast<std::uint8_t>((into[i] & ~written) | (clip[i] & written));
        }
        return Succeeded();
    }
    // Not zero only when the file ends before the first pasted record. The new content is then
    // this gap, the pasted frames and the old tail, in that order, adding up to the after size
    // from Region.
    const std::uint64_t gap = OffsetOf(m_first) - region.offset;
    const std::uint64_t pasted = FramesBytes(m_count);
    if (Status s = FillSegment(at, into, 0, gap,
                               [](std::uint64_t, std::span<std::uint8_t> part) {
                                   std::fill(part.begin(), part.end(), std::uint8_t{0});
                                   return Succeeded();
                               });
        !s)
        return s;
    if (Status s = FillSegment(at, into, gap, pasted,
                               [&](std::uint64_t from, std::span<std::uint8_t> part) {
                                   if (Status read = ReadPasted(before, from, part); !read) return read;
                                   for (std::size_t i = 0; i < part.size(); ++i)
                                       part[i] = static_cast<std::uint8_t>(part[i] | ~writtenAt(from + i));
                                   return Succeeded();
                               });
        !s)
        return s;
    return FillSegment(
        at, into, gap + pasted, region.beforeSize,
        [&](std::uint64_t from, std::span<std::uint8_t> part) { return before.Read(from, part); });
}

Status PasteFrames::Apply(MovieFile& movie, std::uint64_t lengthBefore, const ChunkDone& done) const
{
    // Read back from the history it has no records: it is remade from there.
    if (!m_records) return FileError{FileErrorCodes::FromErrno(EINVAL)};
    MovieAndClipSource source(movie, Region(lengthBefore), *m_records);
    return WriteAfterSide(movie, *this, lengthBefore, source, WriteOrder() == Order::BackToFront, done);
}

}  // namespace plix
