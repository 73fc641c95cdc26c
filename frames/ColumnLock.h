#pragma once

#include "frames/FrameColumns.h"
#include "record/FrameBytes.h"

#include <string>

namespace plix {

// A column is locked while the byte that holds its bit is unticked: no edit
// of the Frames window changes it.
bool ColumnLocked(const FrameColumn& column, const ByteSelection& ticked);

// What the line under the grid says when an edit was refused for that:
// "A of player 1 is locked: its byte 1 is not ticked".
std::string LockedColumnText(const FrameColumn& column);

}  // namespace plix
