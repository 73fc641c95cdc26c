/*
 * Checks the table-driven frame lines against text built from the frame decoder, then against
 * literal lines. The literals pin down the number width and the letters without relying on the
 * decoder.
 */
#include "movie/FrameDecoder.h"
#include "movie/FrameLines.h"

#include <gtest/gtest.h>

#include <string>

namespace plix {
namespace {

std::string Expected(std::int64_t frame, const FrameBytes& bytes, bool threePlayer, int width)
{
    std::string number = std::to_string(frame);
    // The width must cover the digits, or the unsigned subtraction wraps to a huge length.
    std::string line = std::string(static_cast<std::size_t>(width) - number.size(), ' ') + number;
    for (const PlayerInput& player : DecodeFrame(bytes, threePlayer)) line += "|" + HeldLetters(player);
    return line + "\n";
}

// The fast tables must say what the decoder says, for every value of every byte.
TEST(FrameLines, EveryByteValueReadsAsTheDecoderReadsIt)
{
    for (const bool threePlayer : {true, false}) {
        SCOPED_TRACE(threePlayer ? "3-player" : "2-player");
        const FrameLines lines(threePlayer, 100);
        for (int byte = 0; byte < 3; ++byte) {
            for (int value = 0; value < 256; ++value) {
                FrameBytes bytes{0xFF, 0x00, 0xA5};
                bytes[static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(value);
                std::string line;
                lines.Append(line, 42, bytes);
                ASSERT_EQ(line, Expected(42, bytes, threePlayer, 6)) << "byte " << byte + 1 << " = " << value;
            }
        }
    }
}

TEST(FrameLines, NumbersLineUpToTheMovieLength)
{
    const FrameBytes released{0xFF, 0xFF, 0xFF};
    struct Row {
        std::int64_t length;
        std::int64_t frame;
        const char* start;
    };
    // The number column is as wide as the movie length's digits but at least 6: length 10 gives 6,
    // 1234567 gives 7 and 2147483647 gives 10.
    const Row rows[] = {
        {10, 1, "     1|"},
        {999999, 1000, "  1000|"},
        {1234567, 7, "      7|"},
        {2147483647, 2147483647, "2147483647|"},
    };
    for (const Row& row : rows) {
        std::string line;
        FrameLines(true, row.length).Append(line, row.frame, released);
        EXPECT_EQ(line, std::string(row.start) + "........|........|........\n");
    }
    std::string line;
    // A clear bit means held. 0xFE gives player 1's U, 0x7F gives player 2's S, and the two clear
    // bits of 0x7E give player 1's X and player 2's M.
    FrameLines(false, 10).Append(line, 3, FrameBytes{0xFE, 0x7F, 0x7E});
    EXPECT_EQ(line, "     3|U.......X...|.......S...M\n");
}

}  // namespace
}  // namespace plix
