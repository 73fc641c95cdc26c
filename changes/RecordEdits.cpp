/*
 * Works out which bytes of a movie a record edit touches and rewrites them in place. SpanOf gives
 * the stretch from the first touched byte to the last, and ApplyRecordEdit goes through it in
 * chunks, each read, passed through TransformBytes and written back. Whether a byte is touched
 * depends on the masks alone, so it counts even if its value comes out the same.
 */
#include "changes/RecordEdits.h"

#include "record/MovieFile.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <vector>

namespace plix {
namespace {

constexpr auto kRecordSize = static_cast<std::uint64_t>(MovieFile::FrameRecordSize);

std::size_t FirstTouchedByte(const RecordEdit& edit)
{
    for (std::size_t b = 0; b < 3; ++b)
        if (TouchesByte(edit, b)) return b;
    // 3 is no byte of a record: the edit touches none. LastTouchedByte answers 3 in the same case.
    return 3;
}

std::size_t LastTouchedByte(const RecordEdit& edit)
{
    // The test comes before the decrement, so the unsigned index visits 2, 1, 0 and stops without
    // wrapping.
    for (std::size_t b = 3; b-- > 0;)
        if (TouchesByte(edit, b)) return b;
    return 3;
}

std::uint64_t RecordOffset(std::int64_t frame)
{
    return static_cast<std::uint64_t>(MovieFile::FrameOffset(frame));
}

}  // namespace

RecordEdit OverwriteEdit(std::int32_t first, std::int32_t last, const FrameBytes& bytes,
                         const ByteSelection& selection)
{
    RecordEdit edit;
    edit.first = first;
    edit.last = last;
    for (std::size_t b = 0; b < 3; ++b) {
        // Bytes left out keep the masks of a fresh RecordEdit.
        if (!selection[b]) continue;
        edit.keep[b] = 0;
        edit.set[b] = bytes[b];
    }
    return edit;
}

bool TouchesByte(const RecordEdit& edit, std::size_t byteIndex)
{
    // Keeping 0xFF and setting 0 is the only pair that gives back every old value.
    return edit.keep[byteIndex] != 0xFF || edit.set[byteIndex] != 0;
}

std::int64_t LastTouchedFrame(const RecordEdit& edit)
{
    // The frame before the first stands for an empty run, which callers detect by comparing with
    // `first`. It also keeps a zero step out of the division below.
    if (edit.first > edit.last || edit.every < 1) return std::int64_t{edit.first} - 1;
    // The last frame a step lands on, not `last` itself: from 10 to 20 by 4 it is 18.
    const std::int64_t steps = (std::int64_t{edit.last} - edit.first) / edit.every;
    return edit.first + steps * edit.every;
}

EditSpan SpanOf(const RecordEdit& edit)
{
    const std::size_t lead = FirstTouchedByte(edit);
    const std::int64_t lastFrame = LastTouchedFrame(edit);
    if (lead == 3 || lastFrame < edit.first) return {};
    // The span also takes in untouched bytes between the touched ones. Frames 1 to 3 with bytes 1
    // and 2 touched run from 1 to 9 after the header, 8 bytes.
    const std::uint64_t start = RecordOffset(edit.first) + lead;
    const std::uint64_t end = RecordOffset(lastFrame) + LastTouchedByte(edit) + 1;
    return {start, end - start};
}

std::uint64_t LengthAfter(const RecordEdit& edit, std::uint64_t lengthBefore)
{
    const EditSpan span = SpanOf(edit);
    if (span.size == 0) return lengthBefore;
    return std::max(lengthBefore, span.offset + span.size);
}

bool TouchesOffset(const RecordEdit& edit, std::uint64_t offset)
{
    const auto header = static_cast<std::uint64_t>(MovieFile::MovieHeaderSize);
    // Header bytes belong to no frame, and the unsigned subtraction below would wrap on them.
    if (offset < header) return false;
    const std::uint64_t index = (offset - header) / kRecordSize;
    const auto byte = static_cast<std::size_t>((offset - header) % kRecordSize);
    const std::int64_t frame = static_cast<std::int64_t>(index) + 1;
    if (frame < edit.first || frame > LastTouchedFrame(edit)) return false;
    return (frame - edit.first) % edit.every == 0 && TouchesByte(edit, byte);
}

void TransformBytes(const RecordEdit& edit, std::uint64_t offset, std::span<std::uint8_t> bytes)
{
    // Walks record by record, keeping the frame's place in the `every`
    // cycle as a counter: a long span costs a few operations a byte.
    const auto header = static_cast<std::uint64_t>(MovieFile::MovieHeaderSize);
    const std::int64_t lastFrame = LastTouchedFrame(edit);
    std::size_t at = 0;
    // Header bytes are passed over unchanged.
    if (offset < header)
        at = static_cast<std::size_t>(std::min<std::uint64_t>(header - offset, bytes.size()));
    if (at == bytes.size()) return;
    std::int64_t frame = static_cast<std::int64_t>((offset + at - header) / kRecordSize) + 1;
    auto byte = static_cast<std::size_t>((offset + at - header) % kRecordSize);
    // The phase stays 0 until the first frame is reached, so that frame is the first to change and
    // then each `every`th after it.
    std::int64_t phase = frame >= edit.first ? (frame - edit.first) % edit.every : 0;

    // One record, or the part of it the bytes hold; false once they end.
    const auto record = [&] {
        const std::size_t end = std::min<std::size_t>(bytes.size(), at + (kRecordSize - byte));
        if (frame >= edit.first && phase == 0)
            for (; at < end; ++at, ++byte)
                bytes[at] = static_cast<std::uint8_t>((bytes[at] & edit.keep[byte]) | edit.set[byte]);
        // In a skipped record `at` has not moved yet, so `byte` catches up here; in a changed one
        // the loop has moved both and this adds 0.
        byte += end - at;
        at = end;
        if (byte < kRecordSize) return false;
        byte = 0;
        if (frame >= edit.first && ++phase == edit.every) phase = 0;
        ++frame;
        return true;
    };

    // Finishes a record the bytes begin in the middle of, so the blocks below start on a record's
    // first byte.
    if (byte != 0 && frame <= lastFrame && !record()) return;
    // Every frame of a run changes the same way: whole blocks of records at
    // once, in a loop the compiler can vectorise.
    if (edit.every == 1 && frame >= edit.first) {
        // 16 records are 48 bytes, a multiple of 3, so the same repeated masks fit each block.
        constexpr std::size_t kBlockRecords = 16;
        constexpr std::size_t kBlockBytes = kBlockRecords * kRecordSize;
        std::array<std::uint8_t, kBlockBytes> keep{};
        std::array<std::uint8_t, kBlockBytes> set{};
        for (std::size_t i = 0; i < kBlockBytes; ++i) {
            keep[i] = edit.keep[i % kRecordSize];
            set[i] = edit.set[i % kRecordSize];
        }
        // A block must fit in the bytes and end by the last frame; the loop below does the rest
        // record by record. Of 100 bytes, two blocks take 96 and leave 4. The phase needs no
        // update, as it stays 0 when `every` is 1.
        while (at + kBlockBytes <= bytes.size() && frame + std::int64_t{kBlockRecords} - 1 <= lastFrame) {
            std::uint8_t* block = bytes.data() + at;
            for (std::size_t i = 0; i < kBlockBytes; ++i)
                block[i] = static_cast<std::uint8_t>((block[i] & keep[i]) | set[i]);
            at += kBlockBytes;
            frame += kBlockRecords;
        }
    }
    while (at < bytes.size() && frame <= lastFrame && record()) {
    }
}

Status ApplyRecordEdit(MovieFile& movie, const RecordEdit& edit, std::int32_t chunkFrames,
                       const ChunkDone& done)
{
    // Callers have to ensure this: assert checks nothing when NDEBUG is defined.
    assert(edit.first >= 1 && edit.every >= 1 && chunkFrames >= 1);
    const EditSpan span = SpanOf(edit);
    // Nothing touched is nothing written, not even a sync.
    if (span.size == 0) return Succeeded();
    const std::uint64_t chunkBytes = static_cast<std::uint64_t>(chunkFrames) * kRecordSize;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min(chunkBytes, span.size)));
    for (std::uint64_t finished = 0; finished < span.size;) {
        // Chunks start wherever the span does, often inside a record; TransformBytes finds the
        // frame and byte from the file offset, so they need no alignment.
        const std::uint64_t start = span.offset + finished;
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), span.size - finished));
        const std::span<std::uint8_t> region(buffer.data(), size);
        const Result<std::size_t> read = movie.Read(start, region);
        if (!read) return FileError{read.Error()};
        TransformBytes(edit, start, region);

        // Inside the file the untouched bytes go back as they were read.
        const std::size_t inFile = read.Value();
        // A short read shows where the file ends: what was read is written back whole, the rest
        // byte by byte.
        if (inFile > 0) {
            const Status written = movie.Write(start, region.first(inFile));
            if (!written) return written;
        }
        // Past the end only touched bytes are written, one at a time, so the
        // file never grows by a byte that single writes would not add (a gap
        // before one of them fills with zeros either way).
        for (std::size_t at = inFile; at < size; ++at) {
            if (!TouchesOffset(edit, start + at)) continue;
            const Status written = movie.Write(start + at, region.subspan(at, 1));
            if (!written) return written;
        }
        finished += size;
        // Asked after the chunk is written: stopping leaves the finished chunks changed in the
        // movie and returns before the sync.
        if (done && !done(size)) return FileError{kCancelled};
    }
    return movie.Sync();
}

}  // namespace plix
