/*
 * Checks the text lines that FrameLines builds from three-byte frame records. Two tests run byte
 * values through it and compare the result with slower reference text, from DecodeFrame with
 * HeldLetters or from AppendClipFields. The others pin the number column against literal text and
 * compare a bulk AppendFrames call with repeated Append calls. Each test builds its own
 * FrameLines, so they share no state and can run in any order.
 */
#include "clip/FrameClip.h"
#include "clip/FrameLines.h"
#include "record/FrameDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plix {
namespace {

// Builds the reference line without FrameLines. The number is padded on the left, so `width` must
// be at least its digit count: the subtraction is unsigned and would wrap.
std::string Expected(std::int64_t frame, const FrameBytes& bytes, bool threePlayer, int width)
{
    std::string number = std::to_string(frame);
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
                // The two bytes not under test keep different values, so a table reading the wrong
                // byte shows up.
                FrameBytes bytes{0xFF, 0x00, 0xA5};
                bytes[static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(value);
                std::string line;
                lines.Append(line, 42, bytes);
                // A movie of 100 frames still gets the six-wide number column, so 42 follows four
                // blanks.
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
    // The column is as wide as the length's digits but at least six: 10 gives six, 1234567 gives
    // seven.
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
    // A clear bit means held. Bit 0 of the first byte is U and bit 7 of the second is S; in the
    // third, bit 0 gives the first player X and bit 7 gives the second player M.
    FrameLines(false, 10).Append(line, 3, FrameBytes{0xFE, 0x7F, 0x7E});
    EXPECT_EQ(line, "     3|U.......X...|.......S...M\n");
}

// Each table row is one byte's share of the fields: with players left out,
// the others' letters still come from their own bytes.
TEST(FrameLines, EveryPlayerSelectionReadsAsTheDecoderReadsIt)
{
    for (const bool threePlayer : {true, false}) {
        for (int chosen = 0; chosen < 8; ++chosen) {
            // The three low bits pick the players, from 0 for nobody to 7 for all three.
            const PlayerSelection players{(chosen & 1) != 0, (chosen & 2) != 0, (chosen & 4) != 0};
            SCOPED_TRACE(std::string(threePlayer ? "3-player" : "2-player") + ", players " +
                         std::to_string(chosen));
            const FrameLines lines(threePlayer, 100, players);
            for (int value = 0; value < 256; ++value) {
                // Each byte takes all 256 values over the loop; 7 is odd, so the wrapped products
                // never repeat.
                const FrameBytes bytes{static_cast<std::uint8_t>(value),
                                       static_cast<std::uint8_t>(255 - value),
                                       static_cast<std::uint8_t>(value * 7)};
                std::string expected;
                AppendClipFields(expected, bytes, threePlayer, players);
                ASSERT_EQ(lines.Fields(bytes), expected) << "bytes from " << value;
            }
        }
    }
}

// Many frames at once count their numbers up, one more digit past 999999
// and past the movie's length.
TEST(FrameLines, ManyFramesAtOnceAreTheirLinesOneByOne)
{
    struct Row {
        std::int64_t length;
        const char* before;  // the line of frame 999999, after the line end before it
    };
    // The 300 frames run from 999850 to 1000149. Length 1000100 makes a seven-wide column, hence
    // the blank before 999999; length 999999 makes six, which the later numbers outgrow.
    for (const Row row : {Row{1'000'100, "\n 999999|"}, Row{999'999, "\n999999|"}}) {
        const std::int64_t length = row.length;
        SCOPED_TRACE(length);
        const FrameLines lines(true, length);
        std::vector<std::uint8_t> records;
        for (int i = 0; i < 3 * 300; ++i) records.push_back(static_cast<std::uint8_t>(i * 37));
        std::string many;
        lines.AppendFrames(many, 999'850, records);
        std::string oneByOne;
        for (std::size_t f = 0; f < 300; ++f)
            lines.Append(oneByOne, 999'850 + static_cast<std::int64_t>(f),
                         std::span<const std::uint8_t, 3>(records.data() + 3 * f, 3));
        EXPECT_EQ(many, oneByOne);
        EXPECT_NE(many.find(row.before), std::string::npos);
        EXPECT_NE(many.find("\n1000000|"), std::string::npos);
        // The last line is 7 digits, three 9-character fields and a line end, 35 in all; the line
        // end before it makes 36, so nothing follows frame 1000149.
        EXPECT_EQ(many.find("\n1000149|"), many.size() - 36);
    }
}

}  // namespace
}  // namespace plix
