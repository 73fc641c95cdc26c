/*
 * Confines button edits to the writable bits: an edit's masks are narrowed first, and only what is
 * left of it reaches the session.
 */
#include "frames/LockedBytes.h"

#include "changes/RecordEdits.h"
#include "record/PatternButtons.h"

namespace plix {

bool IsWritable(const FrameSelection& selection, ButtonBit bit)
{
    return (selection.WritableBits()[static_cast<std::size_t>(bit.Byte)] & bit.Mask()) != 0;
}

RecordEdit WithinWritable(RecordEdit edit, const FrameBytes& writable)
{
    for (std::size_t b = 0; b < writable.size(); ++b) {
        // A bit outside `writable` ends with keep 1 and set 0: where writable[b] is 0x00, keep
        // becomes 0xFF and set 0x00, whatever the edit asked for.
        edit.keep[b] = static_cast<std::uint8_t>(edit.keep[b] | ~writable[b]);
        edit.set[b] = static_cast<std::uint8_t>(edit.set[b] & writable[b]);
    }
    return edit;
}

MovieSession::Outcome EditUnlocked(MovieSession& session, const FrameSelection& selection,
                                   const RecordEdit& edit, const std::string& description)
{
    const RecordEdit writable = WithinWritable(edit, selection.WritableBits());
    bool touches = false;
    // Looks at the narrowed edit, not the one passed in, so an edit lying wholly in locked bytes
    // returns before Edit is called.
    for (std::size_t b = 0; b < writable.keep.size(); ++b) touches = touches || TouchesByte(writable, b);
    if (!touches) return MovieSession::Outcome::Refused;
    return session.Edit(writable, description);
}

std::string LockedEditText(const FrameColumn& column)
{
    // Bytes count from 0 in the code but from 1 in the text: Byte 1 reads "byte 2" and "Alt+2".
    const std::string byte = std::to_string(column.Bit.Byte + 1);
    return std::string(kButtonCaptions.at(static_cast<std::size_t>(column.Button - 1))) + " of player " +
           std::to_string(column.Player) + " is locked: byte " + byte + " is not ticked (Alt+" + byte +
           " or a click on its band ticks it)";
}

}  // namespace plix
