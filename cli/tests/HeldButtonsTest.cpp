/*
 * Checks the text form of held buttons in two stages: Parse reads a text such as 1:RA,2:B without
 * knowing the movie's format, and Cells then fits the result to two or three players. The first
 * test follows each value on to frame bytes and back through Describe; the others cover what each
 * stage refuses.
 */
#include "cli/HeldButtons.h"
#include "record/FrameBytes.h"

#include <gtest/gtest.h>

namespace plix {
namespace {

// The frame bytes a well-formed value gives, spelled out bit by bit.
TEST(HeldButtons, NamesTheBitsOfTheLayout)
{
    struct Row {
        const char* text;
        bool threePlayer;
        FrameBytes bytes;
    };
    // A held button clears its bit: R is bit 3 and A bit 4, so 1:RA gives 0xFF - 0x08 - 0x10 =
    // 0xE7. With two players the third byte is shared: X of player 1 is bit 0 and M of player 2
    // bit 7, hence 0x7E.
    const Row rows[] = {
        {"", true, {0xFF, 0xFF, 0xFF}},
        {"1:", true, {0xFF, 0xFF, 0xFF}},
        {"1:RA,2:B", true, {0xE7, 0xDF, 0xFF}},
        {"3:UDLRABCS", true, {0xFF, 0xFF, 0x00}},
        {"1:A,1:A,1:U", true, {0xEE, 0xFF, 0xFF}},
        {"1:X,2:M", false, {0xFF, 0xFF, 0x7E}},
        {"2:SXYZ", false, {0xFF, 0x7F, 0x8F}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::string error;
        const auto held = HeldButtons::Parse(row.text, error);
        ASSERT_TRUE(held) << error;
        const auto cells = held->Cells(row.threePlayer, error);
        ASSERT_TRUE(cells) << error;
        EXPECT_EQ(BuildFrameBytes(*cells), row.bytes);
        // And back: what `pattern` prints is a value that gives the same cells.
        const auto again = HeldButtons::Parse(HeldButtons::Describe(*cells, row.threePlayer), error);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->Cells(row.threePlayer, error), cells);
    }
}

TEST(HeldButtons, RefusesWhatItCannotRead)
{
    for (const char* text :
         {"1", "1RA", "0:A", "4:A", "1:a", "1:Q", "1:A,", ",1:A", "1:A,,2:B", "12:A", "1;A"}) {
        // Made anew for each text, so a message left by an earlier one cannot pass for this one's.
        std::string error;
        EXPECT_FALSE(HeldButtons::Parse(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(HeldButtons, RefusesButtonsAndPlayersTheFormatLacks)
{
    struct Row {
        const char* text;
        bool threePlayer;
        const char* error;
    };
    const Row rows[] = {
        {"1:X", true, "the 3-player format has no button X"},
        {"2:AM", true, "the 3-player format has no button M"},
        {"3:A", false, "the 2-player format has no player 3"},
    };
    // Parse has to accept these rows; only Cells knows the format that lacks the button or player.
    for (const Row& row : rows) {
        std::string error;
        const auto held = HeldButtons::Parse(row.text, error);
        ASSERT_TRUE(held) << row.text;
        EXPECT_FALSE(held->Cells(row.threePlayer, error));
        EXPECT_EQ(error, row.error);
    }
}

}  // namespace
}  // namespace plix
