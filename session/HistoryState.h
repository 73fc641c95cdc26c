#pragma once

#include "changes/MovieChange.h"
#include "fileio/Result.h"
#include "markers/MarkerSet.h"

#include <cstdint>

namespace plix {

class HistoryStore;
class MovieFile;

// Writes the movie as it is at step `number` of `history` (any branch; 0:
// the oldest state kept) into `target`, an empty file on channels of its
// own, and gives that state's markers. `movie` (`length` bytes, holding
// `markers`) and the history are only read: the movie's bytes are copied,
// then the undos down to the step both states share and the redos up to
// `number` are written into the copy from the kept bytes, as Undo and Redo
// write them into the movie, a chunk at a time. `done` hears every chunk
// and may stop it (kCancelled).
Result<MarkerSet> WriteHistoryState(MovieFile& movie, std::uint64_t length, MarkerSet markers,
                                    HistoryStore& history, std::uint64_t number, MovieFile& target,
                                    const ChunkDone& done);

}  // namespace plix
