/*
 * Checks the decoding of a frame's three input bytes into players and their button states, in both
 * formats. Tables written out by hand fix the meaning of each single bit, so they don't rely on
 * the layout code the decoder may share. Later tests run the other way, building bytes with
 * SetHeld or BuildFrameBytes and decoding them again, which catches the two directions drifting
 * apart. Most results are compared as text with one letter or dot for each button, so a mismatch
 * shows the button at once.
 */
#include "record/FrameDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plix {
namespace {

// Every player's letters, '.' for released, e.g. "U.......|........".
std::string Show(const std::vector<PlayerInput>& players)
{
    // The separator goes in only once there is text, so none leads the string. This works because
    // released buttons still give dots, and a player with nothing held is not an empty string.
    std::string text;
    for (const PlayerInput& input : players) {
        if (!text.empty()) text += '|';
        text += HeldLetters(input);
    }
    return text;
}

// Clears one bit of an otherwise released frame, as 0 means held: bit 2 gives 0xFF & ~4 = 0xFB.
FrameBytes OnlyBitHeld(int byte, int bit)
{
    FrameBytes bytes{0xFF, 0xFF, 0xFF};
    bytes[byte] = static_cast<std::uint8_t>(0xFF & ~(1 << bit));
    return bytes;
}

TEST(FrameDecoderTest, EachBitOfThe3PlayerFormatIsOneButtonOfOnePlayer)
{
    // Indexed [byte][bit]. Here the byte picks the player and the bit picks the button, in the
    // order UDLRABCS.
    const char* expected[3][8] = {
        {"U.......|........|........", ".D......|........|........", "..L.....|........|........",
         "...R....|........|........", "....A...|........|........", ".....B..|........|........",
         "......C.|........|........", ".......S|........|........"},
        {"........|U.......|........", "........|.D......|........", "........|..L.....|........",
         "........|...R....|........", "........|....A...|........", "........|.....B..|........",
         "........|......C.|........", "........|.......S|........"},
        {"........|........|U.......", "........|........|.D......", "........|........|..L.....",
         "........|........|...R....", "........|........|....A...", "........|........|.....B..",
         "........|........|......C.", "........|........|.......S"},
    };
    for (int byte = 0; byte < 3; ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE(::testing::Message() << "byte " << byte + 1 << " bit " << bit);
            EXPECT_EQ(Show(DecodeFrame(OnlyBitHeld(byte, bit), true)), expected[byte][bit]);
        }
    }
}

TEST(FrameDecoderTest, EachBitOfThe2PlayerFormatIsOneButtonOfOnePlayer)
{
    // Bytes 1 and 2 hold the first eight buttons of players 1 and 2. Byte 3 is split between them,
    // its low four bits being X, Y, Z and M of player 1 and its high four those of player 2.
    const char* expected[3][8] = {
        {"U...........|............", ".D..........|............", "..L.........|............",
         "...R........|............", "....A.......|............", ".....B......|............",
         "......C.....|............", ".......S....|............"},
        {"............|U...........", "............|.D..........", "............|..L.........",
         "............|...R........", "............|....A.......", "............|.....B......",
         "............|......C.....", "............|.......S...."},
        {"........X...|............", ".........Y..|............", "..........Z.|............",
         "...........M|............", "............|........X...", "............|.........Y..",
         "............|..........Z.", "............|...........M"},
    };
    for (int byte = 0; byte < 3; ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE(::testing::Message() << "byte " << byte + 1 << " bit " << bit);
            EXPECT_EQ(Show(DecodeFrame(OnlyBitHeld(byte, bit), false)), expected[byte][bit]);
        }
    }
}

TEST(FrameDecoderTest, AllOnesHoldsNothingAndAllZerosHoldsEverything)
{
    EXPECT_EQ(Show(DecodeFrame({0xFF, 0xFF, 0xFF}, true)), "........|........|........");
    EXPECT_EQ(Show(DecodeFrame({0x00, 0x00, 0x00}, true)), "UDLRABCS|UDLRABCS|UDLRABCS");
    EXPECT_EQ(Show(DecodeFrame({0xFF, 0xFF, 0xFF}, false)), "............|............");
    EXPECT_EQ(Show(DecodeFrame({0x00, 0x00, 0x00}, false)), "UDLRABCSXYZM|UDLRABCSXYZM");
}

TEST(FrameDecoderTest, PlayersAndButtonsAreNumberedWithTheWindowsCaptions)
{
    const std::vector<PlayerInput> players = DecodeFrame({0xFF, 0xFF, 0xFF}, false);
    // Must stop on a wrong count, because players[1] is read next.
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[1].Player, 2);
    std::string captions;
    for (const ButtonState& button : players[1].Buttons) {
        // Captions are one character each, so the length gathered so far is the button's index
        // from 0, and one more is its number. A longer caption would break this count.
        EXPECT_EQ(button.Button, static_cast<int>(captions.size()) + 1);
        captions += button.Caption;
    }
    EXPECT_EQ(captions, "^v<>ABCSXYZM");
    EXPECT_EQ(DecodeFrame({0xFF, 0xFF, 0xFF}, true).back().Player, 3);
}

// FindButtonBit and SetHeld go the other way: holding or releasing one
// button through them changes exactly that button of the decoded frame.
TEST(FrameDecoderTest, HoldingAButtonByItsByteAndMaskDecodesToThatButton)
{
    for (bool threePlayer : {true, false}) {
        for (int player = 1; player <= PlayerCount(threePlayer); ++player) {
            for (int button = 1; button <= ButtonsPerPlayer(threePlayer); ++button) {
                SCOPED_TRACE(::testing::Message() << (threePlayer ? "3-player" : "2-player") << " player "
                                                  << player << " button " << button);
                const auto at = FindButtonBit(player, button, threePlayer);
                ASSERT_TRUE(at.has_value());
                // Works from both extremes: one button pressed in a frame with nothing held, and
                // one released in a frame with everything held. The second catches a SetHeld that
                // overwrites the byte instead of changing one bit.
                FrameBytes held = kNothingHeld;
                SetHeld(held, *at, true);
                FrameBytes released{0x00, 0x00, 0x00};
                SetHeld(released, *at, false);
                // The complement is taken as an int, so it has to be cut back to a byte: mask 0x04
                // gives 0xFB.
                EXPECT_EQ(held[at->Byte], static_cast<std::uint8_t>(~at->Mask()));
                EXPECT_EQ(released[at->Byte], at->Mask());
                const auto heldPlayers = DecodeFrame(held, threePlayer);
                const auto releasedPlayers = DecodeFrame(released, threePlayer);
                // Goes through the buttons of all decoded players, so a stray change to another
                // player's button fails too.
                for (const PlayerInput& input : heldPlayers) {
                    for (const ButtonState& state : input.Buttons)
                        EXPECT_EQ(state.Held, input.Player == player && state.Button == button);
                }
                // The exact opposite of the condition above: everything is held except the one
                // button.
                for (const PlayerInput& input : releasedPlayers) {
                    for (const ButtonState& state : input.Buttons)
                        EXPECT_EQ(state.Held, input.Player != player || state.Button != button);
                }
            }
        }
    }
}

TEST(FrameDecoderTest, APatternsFrameDecodesToThePatternsButtons)
{
    PatternCells cells{};
    cells[0][0] = cells[0][7] = true;  // player 1 ^ and S
    cells[2][2] = cells[2][5] = true;  // 3-player: player 3 < and B; 2-player: player 1 Z, player 2 Y
    // The bytes carry no format of their own. The same three are decoded both ways below, and only
    // the third byte reads differently.
    const FrameBytes bytes = BuildFrameBytes(cells);
    EXPECT_EQ(Show(DecodeFrame(bytes, true)), "U......S|........|..L..B..");
    EXPECT_EQ(Show(DecodeFrame(bytes, false)), "U......S..Z.|.........Y..");
}

}  // namespace
}  // namespace plix
