#pragma once

#include "changes/MovieChange.h"

#include <cstdint>
#include <string>

namespace plix {

class FileChannels;
class MovieSession;

// What became of writing a state of the history as a movie file.
struct StateExported {
    enum class Outcome {
        Written,
        Exists,     // a file is there already and was left alone
        Failed,     // `code` says why; nothing new is left at the path
        Cancelled,  // the person stopped it; nothing new is left either
    };
    Outcome outcome = Outcome::Written;
    int code = 0;
};

// Whether a file already at the path is written over.
enum class ExistingFile { Refuse, Replace };

// Writes the open movie as it is at step `number` of its history (any
// branch; 0: the oldest state kept) as a new movie at `path`, with that
// state's markers beside it in `path`.markers (none when it has none), the
// movie and its history staying as they are. The movie goes through channel
// 1 of `out` (channels of its own, never the session's): a temporary file
// beside `path`, synced, renamed over it only once whole, so a failure or a
// Cancel from `done` leaves no new file (a movie whose markers file could not
// be written is removed again). What is at `path` now is refused
// unless `existing` says to replace it.
StateExported ExportHistoryState(MovieSession& session, std::uint64_t number, const std::string& path,
                                 ExistingFile existing, FileChannels& out, const ChunkDone& done = {});
// The same once channel 1 of `out` holds the replacement of `path` already
// (OpenReplacing: the file chooser's save asked about a file there); the
// channel is closed either way.
StateExported WriteStateFile(MovieSession& session, std::uint64_t number, const std::string& path,
                             FileChannels& out, const ChunkDone& done = {});

}  // namespace plix
