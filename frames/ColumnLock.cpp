/*
 * Decides from the ticked bytes whether a column is locked, and words the refusal.
 */
#include "frames/ColumnLock.h"

#include "record/PatternButtons.h"

namespace plix {

bool ColumnLocked(const FrameColumn& column, const ByteSelection& ticked)
{
    return !ticked.at(static_cast<std::size_t>(column.Bit.Byte));
}

std::string LockedColumnText(const FrameColumn& column)
{
    // Button counts from 1 and Bit.Byte from 0, hence the opposite corrections.
    return std::string(kButtonCaptions.at(static_cast<std::size_t>(column.Button - 1))) + " of player " +
           std::to_string(column.Player) + " is locked: its byte " + std::to_string(column.Bit.Byte + 1) +
           " is not ticked";
}

}  // namespace plix
