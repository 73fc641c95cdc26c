/*
 * Writes one set of input bytes over a run of frames through ApplyRecordEdit and reports where the
 * starting frame moves to.
 */
#include "movie/PatternInsertion.h"

#include <algorithm>

namespace plix {

Result<std::int32_t> InsertPattern(MovieFile& movie, std::int32_t first, std::int32_t last,
                                   const FrameBytes& bytes, const ByteSelection& selection,
                                   std::int32_t chunkFrames)
{
    // Tested before the selection, so 7..4 gives 6 even with nothing selected.
    if (first > last) return first - 1;
    // Nothing selected writes nothing, not even a sync.
    if (std::none_of(selection.begin(), selection.end(), [](bool selected) { return selected; })) return last;
    const Status applied = ApplyRecordEdit(movie, InsertEdit(first, last, bytes, selection), chunkFrames);
    if (!applied) return FileError{applied.Error()};
    return last;
}

}  // namespace plix
