#pragma once

#include "movie/FrameBytes.h"
#include "movie/FrameClip.h"
#include "movie/PasteFrames.h"

#include <span>

namespace plix {

// Where a clip's player fields go in a movie: to the ticked players in
// order (a player is ticked when a ticked byte holds one of its buttons the
// clip has), a clip of one field to every ticked one. In the 3-player
// format bytes 1, 2 and 3 are players 1, 2 and 3.
struct ClipPlacement {
    PastedRecords pasted;
    int fieldsPlaced = 0;     // fields 1..fieldsPlaced went somewhere; the rest were left out
    int playersInFormat = 0;  // the movie's players: fields past them have no player at all
    int playersTicked = 0;
    bool extraButtonsLeftOut = false;  // X Y Z M of 2-player fields in a 3-player movie
};

ClipPlacement PlaceClip(const ClipShape& shape, std::span<const ClipFrame> frames, bool threePlayer,
                        const ByteSelection& selection);

}  // namespace plix
