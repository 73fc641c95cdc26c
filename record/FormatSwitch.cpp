/*
 * Supplies the question and the new flag byte for a change of controller format; asking and
 * storing are left to the caller.
 */
#include "record/FormatSwitch.h"

#include "record/MovieFile.h"

namespace plix {

std::string FormatWarningText(bool to3Player)
{
    const std::string ending = to3Player ? "the controller data uses the X, Y, Z, or Mode buttons.  Continue?"
                                         : "the controller data uses the third player.  Continue?";
    return "Changing this setting will change the controller format in the movie file.\r\n"
           "This can have undesired effects if " +
           ending;
}

std::optional<std::uint8_t> SwitchedFlag(std::uint8_t flag, bool to3Player)
{
    const bool is3Player = (flag & MovieFile::ThreePlayerBit) != 0;
    // Past this test the bit is known to differ from the request, so the XOR below can simply flip
    // it.
    if (is3Player == to3Player) return std::nullopt;
    // The other seven bits carry meaning to other programs.
    return static_cast<std::uint8_t>(flag ^ MovieFile::ThreePlayerBit);
}

}  // namespace plix
