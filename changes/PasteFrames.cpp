/*
 * Builds a paste's after-side out of two inputs: the movie's old bytes and the clip's records,
 * which are its added bytes. Make reads the records once for a checksum and Apply streams the
 * result into the movie. After combines the two and takes the records through its source, so it
 * works the same whether they come from the clip or from the history. A cleared bit is a held
 * button, which is why merging is an AND and a blank frame has its bits set.
 */
#include "changes/PasteFrames.h"

#include "changes/RegionSegment.h"
#include "changes/RegionWriter.h"
#include "fileio/FileErrorCodes.h"
#include "history/ByteCodec.h"
#include "history/Crc32.h"
#include "record/MovieFile.h"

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

// Clip frames placed at a time while records are read from the clip.
constexpr std::size_t kPlaceRound = 4096;

// The movie as the before-side, and the records the paste places from its
// clip as its added bytes: what the paste is made from the first time.
class MovieAndClipSource : public RegionSource {
public:
    MovieAndClipSource(MovieFile& movie, const ChangeRegion& region, const ChangeKind& paste)
        : m_movie(movie, region), m_paste(paste)
    {
    }
    Status Read(std::uint64_t at, std::span<std::uint8_t> into) override { return m_movie.Read(at, into); }
    Status ReadAdded(std::uint64_t at, std::span<std::uint8_t> into) override
    {
        // The records come from the paste itself, so After can treat this source like one that has
        // them stored.
        return m_paste.ReadAdded(at, into);
    }

private:
    MovieRegionSource m_movie;
    const ChangeKind& m_paste;
};

}  // namespace

Result<MovieChange> PasteFrames::Make(std::int32_t first, std::int32_t count, PasteMode mode,
                                      std::shared_ptr<const ClipSource> clip, const ClipPlacement& placement)
{
    // Only the clip frames in use count: pasting 10 frames from a clip of 4 keeps 4, from a clip
    // of 4000 keeps 10. The minimum is taken in 64 bits and never exceeds `count`, so the cast
    // loses nothing.
    const auto clipFrames = static_cast<std::int32_t>(std::min<std::int64_t>(count, clip->Frames()));
    auto placed = std::make_shared<const Placed>(Placed{std::move(clip), placement});
    // Read through a paste that knows no checksum yet: the records it places are the same.
    const PasteFrames unsummed(first, count, mode, placement.Written(), clipFrames, 0, placed);
    Crc32 checksum;
    // One buffer serves each round, so a long clip costs no more memory than a round of records.
    std::vector<std::uint8_t> records(kPlaceRound * kRecord);
    for (std::uint64_t at = 0; at < unsummed.AddedSize(); at += records.size()) {
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(records.size(), unsummed.AddedSize() - at));
        if (Status read = unsummed.ReadAdded(at, std::span(records).first(size)); !read)
            return FileError{read.Error()};
        checksum.Update(std::span<const std::uint8_t>(records).first(size));
    }
    // The constructor is private, so make_shared could not call it. The checksum goes into the
    // parameters, and that is what makes pastes of different records compare unequal.
    return MovieChange(std::shared_ptr<const PasteFrames>(new PasteFrames(
        first, count, mode, placement.Written(), clipFrames, checksum.Value(), std::move(placed))));
}

PasteFrames::PasteFrames(std::int32_t first, std::int32_t count, PasteMode mode, const FrameBytes& written,
                         std::int32_t clipFrames, std::uint32_t checksum,
                         std::shared_ptr<const Placed> placed)
    : m_first(first),
      m_count(count),
      m_mode(mode),
      m_written(written),
      m_clipFrames(clipFrames),
      m_checksum(checksum),
      m_placed(std::move(placed))
{
}

std::vector<std::uint8_t> PasteFrames::Params() const
{
    // Order and widths have to match Decode and kParamsSize: 4 + 4 + 1 + 3 + 4 + 4 = 20 bytes.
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
    // The mode is checked as a number before it is cast to the enum. A clip of no frames would
    // make the repeat period in ReadPasted zero, and a remainder by zero.
    if (first < 1 || count < 1 || mode > static_cast<std::uint8_t>(PasteMode::Insert) || clipFrames < 1)
        return std::nullopt;
    // The null clip marks a change read back: ReadAdded and Apply refuse, while After still works
    // from a source that has the records.
    return MovieChange(std::shared_ptr<const PasteFrames>(
        new PasteFrames(first, count, static_cast<PasteMode>(mode), written, clipFrames, checksum, nullptr)));
}

ChangeRegion PasteFrames::Region(std::uint64_t lengthBefore) const
{
    const std::uint64_t at = OffsetOf(m_first);
    const std::uint64_t offset = std::min(at, lengthBefore);
    // An insertion covers everything from its place to the file's end, since all of that moves.
    // Putting 2 frames before frame 4 of a 10-frame movie gives 21 bytes before and 6 + 21 = 27
    // after.
    if (m_mode == PasteMode::Insert) {
        // As for blank frames: a file without a whole header gets zeros up to the first record.
        const std::uint64_t before = lengthBefore - offset;
        return {offset, before, (at - offset) + FramesBytes(m_count) + before};
    }
    // Frames in the movie only; a short last record stays short.
    const std::uint64_t size = std::min(OffsetOf(std::int64_t{m_first} + m_count), lengthBefore) - offset;
    // Equal sizes, so writing in place never changes the movie's length. Pasting 5 frames from
    // frame 9 of a 10-frame movie covers just frames 9 and 10, 6 bytes.
    return {offset, size, size};
}

ChangeMetrics PasteFrames::Metrics() const
{
    ChangeMetrics metrics;
    metrics.firstFrame = m_first;
    // The last frame is the one asked for, inclusive, and may lie past the movie's end: the length
    // is not known here.
    if (m_mode == PasteMode::Insert)
        metrics.framesInserted = m_count;
    else
        metrics.lastFrame = static_cast<std::int32_t>(std::int64_t{m_first} + m_count - 1);
    return metrics;
}

std::uint64_t PasteFrames::AddedSize() const
{
    return FramesBytes(m_clipFrames);
}

Status PasteFrames::ReadAdded(std::uint64_t at, std::span<std::uint8_t> into) const
{
    // Read back from the history it has no clip: its records are the history's.
    if (!m_placed) return FileError{FileErrorCodes::FromErrno(EINVAL)};
    std::fill(into.begin(), into.end(), std::uint8_t{0});
    // What is asked for beyond the added bytes keeps the zeros filled in above.
    const std::uint64_t end = std::min(at + into.size(), AddedSize());
    std::vector<ClipFrame> frames;
    std::vector<std::uint8_t> records;
    // Whole frames from the one `at` falls in; the bytes before `at` are dropped.
    for (std::uint64_t from = at - at % kRecord; from < end;) {
        const std::uint64_t frame = from / kRecord;
        // Rounded up so that a partly wanted last frame is read too. For 5 bytes at 4, `from` is 3
        // and `end` is 9, so (6 + 2) / 3 = 2 frames are placed, and the copy starts 1 byte into
        // them.
        const auto count = static_cast<std::size_t>(
            std::min<std::uint64_t>(kPlaceRound, (end - from + kRecord - 1) / kRecord));
        frames.resize(count);
        records.resize(count * kRecord);
        if (Status read = m_placed->clip->Read(static_cast<std::int64_t>(frame), frames); !read) return read;
        m_placed->placement.Place(frames, records);
        const std::uint64_t first = std::max(from, at);
        const std::uint64_t last = std::min(from + records.size(), end);
        std::memcpy(into.data() + (first - at), records.data() + (first - from),
                    static_cast<std::size_t>(last - first));
        from += records.size();
    }
    return Succeeded();
}

PasteFrames::Order PasteFrames::WriteOrder() const
{
    // Inserting moves old bytes towards the end, so writing from the front would overwrite some
    // before they were read. The other modes take each byte from its own place.
    return m_mode == PasteMode::Insert ? Order::BackToFront : Order::FrontToBack;
}

Status PasteFrames::ReadPasted(RegionSource& source, std::uint64_t at, std::span<std::uint8_t> into) const
{
    const std::uint64_t period = FramesBytes(m_clipFrames);
    while (!into.empty()) {
        // Each piece stops where the clip ends and the next starts at its first record. With 4
        // clip frames (12 bytes), 5 bytes at 10 are read as 2 at 10 and then 3 at 0.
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
    // Outside an insertion, a region that is not empty starts at the first pasted record, so `at`
    // counts for the movie and the clip alike, and `at` % 3 is the byte within the record.
    if (m_mode != PasteMode::Insert) {
        std::vector<std::uint8_t> clip(into.size());
        if (Status read = before.Read(at, into); !read) return read;
        if (Status read = ReadPasted(before, at, clip); !read) return read;
        const bool merge = m_mode == PasteMode::Merge;
        for (std::size_t i = 0, byte = at % kRecord; i < into.size();
             ++i, byte = byte + 1 == kRecord ? 0 : byte + 1) {
            const std::uint8_t written = m_written[byte];
            // Bits outside `written` keep the old value in both modes. With old 1101, clip 1011
            // and written 0111, merging gives 1001 (held in either) and overwriting gives 1011
            // (the clip's lower three bits).
            into[i] = merge ? static_cast<std::uint8_t>(into[i] & (clip[i] | ~written))
                            : static_cast<std::uint8_t>((into[i] & ~written) | (clip[i] & written));
        }
        return Succeeded();
    }
    // Zero unless the file ends before the place of the first pasted record.
    const std::uint64_t gap = OffsetOf(m_first) - region.offset;
    const std::uint64_t pasted = FramesBytes(m_count);
    if (Status s = FillSegment(at, into, 0, gap,
                               [](std::uint64_t, std::span<std::uint8_t> part) {
                                   std::fill(part.begin(), part.end(), std::uint8_t{0});
                                   return Succeeded();
                               });
        !s)
        return s;
    // The after-side is the gap, the pasted frames and the old tail, in that order; each callback
    // counts positions from the start of its own segment.
    if (Status s = FillSegment(at, into, gap, pasted,
                               [&](std::uint64_t from, std::span<std::uint8_t> part) {
                                   if (Status read = ReadPasted(before, from, part); !read) return read;
                                   // A new frame has no old bits to keep, so those the paste does
                                   // not write are set, which is blank.
                                   for (std::size_t i = 0; i < part.size(); ++i)
                                       part[i] = static_cast<std::uint8_t>(part[i] | ~writtenAt(from + i));
                                   return Succeeded();
                               });
        !s)
        return s;
    // The old tail follows unchanged, read from the start of the before-side.
    return FillSegment(
        at, into, gap + pasted, region.beforeSize,
        [&](std::uint64_t from, std::span<std::uint8_t> part) { return before.Read(from, part); });
}

Status PasteFrames::Apply(MovieFile& movie, std::uint64_t lengthBefore, const ChunkDone& done) const
{
    // Read back from the history it has no clip: it is remade from there.
    if (!m_placed) return FileError{FileErrorCodes::FromErrno(EINVAL)};
    // The source refers to this paste and the movie, so it must not outlive this call.
    MovieAndClipSource source(movie, Region(lengthBefore), *this);
    return WriteAfterSide(movie, *this, lengthBefore, source, WriteOrder() == Order::BackToFront, done);
}

}  // namespace plix
