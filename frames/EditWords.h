#pragma once

#include "changes/HistoryStep.h"
#include "record/FrameBytes.h"
#include "record/RecordEdit.h"
#include "session/FrameSelection.h"
#include "session/MovieObserver.h"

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
// pattern and the ticked bytes as they are now, e.g. "The pattern would
// write frames 1000 to 1499: player 1 > A; player 2 unchanged; player 3
// released": the main window writes it, not this one.
std::string OverwritePreviewText(const std::string& startText, const std::string& endText,
                                 std::int32_t frameCount, const FrameBytes& bytes,
                                 const ByteSelection& selection, bool threePlayer);

// What the last change, undo or redo did, for the line under the grid:
// "Wrote frames 1000 to 1499 (Insert into frames 1000 to 1499): player 1 >
// A; ...", "Wrote frame 7 (took back Hold A of player 1 in frame 7)",
// "Delete frames 100 to 109: the frames after it moved up 10". Frames are
// said to have moved only where the movie, `frameCount` frames after it,
// goes on past the change.
std::string WrittenText(const ChangeNotice& notice, std::int32_t frameCount, bool threePlayer);

// Added to the preview line while the range runs past the end of the movie:
// "; a click on a caption writes only frames 18 to 20, those in the movie".
std::string CaptionClickInMovieText(const FrameSpan& inMovie);

// Added to the line under the grid after a command on the frames of a range
// that ran past the end: "; frames 21 to 22 of the range were past the end of
// the movie".
std::string PastTheEndText(const FrameSpan& pastTheEnd);

// Added to the line under the grid after a paste that stopped at the movie's
// end: "; the paste stopped at the end of the movie, 4 frames short".
std::string PasteStoppedText(std::int64_t pastTheEnd);

// The line under the grid after a paste: how many frames it wrote, of how
// many of the clip's players and onto which of the movie's (`playersWritten`:
// bit p - 1 for player p), then where it stopped short: "Pasted 300 frames
// of 1 player onto players 1 and 2."
std::string PastedText(std::int64_t frames, int clipPlayers, int playersWritten, std::int64_t pastTheEnd);

}  // namespace plix
