#pragma once

#include "changes/MovieChange.h"
#include "fileio/Result.h"
#include "record/FrameBytes.h"
#include "record/RecordEdit.h"

#include <cstdint>
#include <span>

namespace plix {

class MovieFile;

// Frames handled per read-change-write round: bounds the memory a change
// needs (3 bytes a frame) whatever the length of its range.
constexpr std::int32_t kEditChunkFrames = 1 << 18;

// The bytes a record edit may change: from the first touched byte of its
// first frame to the last touched byte of its last touched frame.
struct EditSpan {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;  // 0: the edit touches nothing
};

// What Insert writes: `bytes` over the selected input bytes of frames first..last.
RecordEdit OverwriteEdit(std::int32_t first, std::int32_t last, const FrameBytes& bytes,
                         const ByteSelection& selection);

bool TouchesByte(const RecordEdit& edit, std::size_t byteIndex);
// The last frame the edit changes (first, first + every, ...); first - 1 when none.
std::int64_t LastTouchedFrame(const RecordEdit& edit);
EditSpan SpanOf(const RecordEdit& edit);

// The file's length after the edit on a file of `lengthBefore` bytes: only a
// touched byte past the end lengthens it.
std::uint64_t LengthAfter(const RecordEdit& edit, std::uint64_t lengthBefore);

// Turns `bytes`, the old contents of the file from `offset` on (0 past the
// end), into what the edit leaves there.
void TransformBytes(const RecordEdit& edit, std::uint64_t offset, std::span<std::uint8_t> bytes);

// Whether the file byte at `offset` is changed by the edit at all.
bool TouchesOffset(const RecordEdit& edit, std::uint64_t offset);

// Makes the edit on the movie and syncs it. The file ends up exactly as if
// each touched byte had been written on its own, frame by frame and byte 1, 2,
// 3 within a frame; after a failure it holds a prefix of that order.
// `chunkFrames` is only changed by tests that want chunk edges in a small file;
// `done` hears of each chunk written and may stop the edit (kCancelled).
Status ApplyRecordEdit(MovieFile& movie, const RecordEdit& edit, std::int32_t chunkFrames = kEditChunkFrames,
                       const ChunkDone& done = {});

}  // namespace plix
