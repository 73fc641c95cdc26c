#pragma once

#include "changes/MovieChange.h"
#include "lookup/MovieAlign.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace plix {

class MovieSession;

// The step that makes hunks of an alignment what the other movie has there,
// or why there is none.
struct TakeStep {
    enum class Kind {
        Made,
        // A movie could not be read: `error` says why.
        ReadFailed,
        // A hunk would take or write a last record shorter than a frame, and
        // frames are taken only whole.
        ShortLastRecord,
        // More parts than one compound step holds.
        TooManyPlaces,
    };
    Kind kind = Kind::Made;
    int error = 0;
    std::optional<MovieChange> change;
};

// The open movie of `session` as an alignment reads it.
ComparedMovie ComparedOf(MovieSession& session);

// Makes `hunks` (ascending, of MovieAlign run with `movie` first and `other`
// second, both of one format) what `other` has there: frames only `movie`
// has are deleted (their markers kept for undo), frames only `other` has
// inserted, changed frames overwritten, all one step. Only `other`'s records
// and the last records of both are read; nothing is applied.
TakeStep MakeTakeStep(const std::vector<AlignHunk>& hunks, MovieSession& movie, MovieSession& other);

// The step's words in the history: "Take 3 places from old.pxr".
std::string TakeDescription(std::size_t places, const std::string& otherName);

}  // namespace plix
