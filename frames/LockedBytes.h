#pragma once

#include "frames/FrameColumns.h"
#include "record/FrameBytes.h"
#include "record/RecordEdit.h"
#include "session/FrameSelection.h"
#include "session/MovieSession.h"

#include <string>

namespace plix {

// The columns of an unticked byte are locked (FrameSelection::WritableBits).
// Every edit of button bits the Frames window makes goes through
// EditUnlocked, so none of them changes a bit of a locked column.

bool IsWritable(const FrameSelection& selection, ButtonBit bit);

// `edit` on the writable bits only: every other bit is kept as it is.
RecordEdit WithinWritable(RecordEdit edit, const FrameBytes& writable);

// Makes `edit` on the writable bits as one step called `description`;
// Refused, and nothing made, when that leaves it no bit to change.
MovieSession::Outcome EditUnlocked(MovieSession& session, const FrameSelection& selection,
                                   const RecordEdit& edit, const std::string& description);

// The line under the grid after an edit of a locked column was refused:
// "A of player 2 is locked: byte 2 is not ticked (Alt+2 or a click on its band ticks it)".
std::string LockedEditText(const FrameColumn& column);

}  // namespace plix
