/*
 * Covers the two parts of changing a movie's controller format: working out the new flag byte and
 * wording the warning. A flag already in the wanted format gives no value, which a caller can tell
 * apart from a new flag of 0x00.
 */
#include "record/FormatSwitch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace plix {
namespace {

TEST(SwitchedFlag, FlipsOnlyTheThreePlayerBit)
{
    struct Case {
        const char* why;
        std::uint8_t before;
        bool to3Player;
        std::optional<std::uint8_t> after;
    };
    // The 3-player bit is 0x20, so 0x27 without it is 0x07 and 0xFF without it is 0xDF.
    const Case cases[] = {
        {"3-player 0x27 to 2-player keeps the low bits", 0x27, false, 0x07},
        {"and back again", 0x07, true, 0x27},
        {"every other bit set stays set", 0xFF, false, 0xDF},
        {"0xDF back to 3-player", 0xDF, true, 0xFF},
        {"a bare flag", 0x20, false, 0x00},
        {"a 3-player flag asked for 3-player", 0x27, true, std::nullopt},
        {"a 2-player flag asked for 2-player", 0xDF, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(SwitchedFlag(c.before, c.to3Player), c.after);
    }
}

TEST(FormatWarningText, NamesWhatTheOtherFormatLoses)
{
    // The argument is the format being switched to: false loses the third player, true loses the
    // four extra buttons.
    EXPECT_EQ(FormatWarningText(false),
              "Changing this setting will change the controller format in the movie file.\r\n"
              "This can have undesired effects if the controller data uses the third player.  Continue?");
    EXPECT_EQ(FormatWarningText(true),
              "Changing this setting will change the controller format in the movie file.\r\n"
              "This can have undesired effects if the controller data uses the X, Y, Z, or Mode buttons.  "
              "Continue?");
}

}  // namespace
}  // namespace plix
