#pragma once

#include "movie/FrameBytes.h"
#include "movie/HistoryStep.h"
#include "movie/MovieObserver.h"
#include "movie/RecordEdit.h"

#include <cstdint>
#include <string>

namespace plix {

// What an edit does to each player of the format, in words:
// "player 1 > A; player 2 unchanged; player 3 released". A player whose
// buttons are all written lists the held ones ("released" when none is); one
// whose buttons are partly written says which are held, released and
// unchanged: "player 1 A held, others unchanged".
std::string PlayersEditText(const RecordEdit& edit, bool threePlayer);

// The line under the grid: what Insert would do with the range boxes, the
// pattern and the ticked bytes as they are now, e.g. "Insert writes frames
// 1000 to 1499: player 1 > A; player 2 unchanged; player 3 released".
std::string OverwritePreviewText(const std::string& startText, const std::string& endText,
                              std::int32_t frameCount, const FrameBytes& bytes,
                              const ByteSelection& selection, bool threePlayer);

// What the last change, undo or redo did, for the line under the grid:
// "Wrote frames 1000 to 1499 (Insert into frames 1000 to 1499): player 1 >
// A; ...", "Wrote frame 7 (took back Hold A of player 1 in frame 7)",
// "Delete frames 100 to 109: the frames after it moved up 10".
std::string WrittenText(const ChangeNotice& notice, bool threePlayer);

}  // namespace plix
