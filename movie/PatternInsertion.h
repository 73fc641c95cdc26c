#pragma once

#include "fileio/Result.h"
#include "movie/FrameBytes.h"

#include <cstdint>

namespace plix {

class MovieFile;

// Frames handled per read-change-write round: bounds the memory an insertion
// needs (3 bytes a frame) whatever the length of the range.
constexpr std::int32_t kInsertChunkFrames = 1 << 18;

// Writes the selected input bytes of frames first..last (first >= 1) and syncs
// the file. The file ends up exactly as if each selected byte had been written
// on its own, frame by frame and byte 1, 2, 3 within a frame; after a failure
// it holds a prefix of that order. Returns the new starting frame (last; first
// - 1 when first > last) or the code of the failure. `chunkFrames` is only
// changed by tests that want chunk edges inside a small file.
Result<std::int32_t> InsertPattern(MovieFile& movie, std::int32_t first, std::int32_t last,
                                   const FrameBytes& bytes, const ByteSelection& selection,
                                   std::int32_t chunkFrames = kInsertChunkFrames);

}  // namespace plix
