#pragma once

#include "fileio/Result.h"
#include "movie/FrameBytes.h"
#include "movie/RecordEdits.h"

#include <cstdint>

namespace plix {

class MovieFile;

// Writes the selected input bytes of frames first..last (first >= 1) and syncs
// the file, as ApplyRecordEdit does with InsertEdit. Returns the new starting
// frame (last; first - 1 when first > last) or the code of the failure.
Result<std::int32_t> InsertPattern(MovieFile& movie, std::int32_t first, std::int32_t last,
                                   const FrameBytes& bytes, const ByteSelection& selection,
                                   std::int32_t chunkFrames = kEditChunkFrames);

}  // namespace plix
