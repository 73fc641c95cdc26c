/*
 * Checks the reading of clip text against expected bits and exact error messages. ReadAll feeds a
 * text to one reader line by line and serves as the reference: the stream tests compare
 * ReadClipRounds with it, on short texts and on one several blocks long. Held and Frame build
 * expected frames from letters. Other tests pass decoded records through text and back, and
 * compare the quick reading of later lines with what a fresh reader makes of the same line.
 */
#include "clip/FrameClip.h"
#include "record/FrameDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace plix {
namespace {

// Inside this unnamed namespace the name means this struct, not the function plix::ReadClip.
struct ReadClip {
    std::vector<ClipFrame> frames;
    ClipShape shape;
    std::string error;
};

// Splits at '\n' the way a stream is read, a line at a time.
ReadClip ReadAll(const std::string& text)
{
    FrameClipReader reader;
    ReadClip out;
    std::size_t start = 0;
    // A line end at the very end of the text starts no further line, and an empty text gives no
    // line at all, which leaves the verdict to Finish.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // The line end is cut off, but a carriage return before it stays for the reader to remove.
        const std::optional<ClipFrame> frame = reader.Read(std::string_view(text).substr(start, end - start));
        if (!frame) {
            // The frames read before the refused line are kept, while the shape stays at its
            // default, so a caller should compare shapes only when there is no error.
            out.error = reader.Error();
            return out;
        }
        out.frames.push_back(*frame);
        start = end + 1;
    }
    out.error = reader.Finish();
    out.shape = reader.Shape();
    return out;
}

// Bits of a field, from its letters in label order.
std::uint16_t Held(std::string_view letters)
{
    std::uint16_t bits = 0;
    // Any character but '.' counts as held at its place, whatever letter it is; the tests rely on
    // this helper only for well-formed fields.
    for (std::size_t b = 0; b < letters.size(); ++b)
        if (letters[b] != '.') bits |= static_cast<std::uint16_t>(1u << b);
    return bits;
}

// Fields left out become 0, the same as a field of dots, so a one-field frame can be written with
// one argument.
ClipFrame Frame(std::string_view a, std::string_view b = {}, std::string_view c = {})
{
    return ClipFrame{{Held(a), Held(b), Held(c)}};
}

TEST(FrameClip, WellFormedClipsReadAsTheirLetters)
{
    struct Case {
        const char* name;
        std::string text;
        ClipShape shape;
        std::vector<ClipFrame> frames;
    };
    // The second case mixes lines with and without a number, spaces and a closing bar. All have
    // two fields, since a closing bar starts no third one.
    const std::vector<Case> cases = {
        {"as show prints three players",
         "  1000|...RA...|........|U......S\n  1001|UDLRABCS|........|........\n",
         {3, 8},
         {Frame("...RA...", "........", "U......S"), Frame("UDLRABCS", "........", "........")}},
        {"frame numbers and spaces are optional",
         "|...RA...|........|\n...RA...|........\n  7 | ...RA... | ........ |\n",
         {2, 8},
         {Frame("...RA..."), Frame("...RA..."), Frame("...RA...")}},
        {"one field", "U.......\n.D......\n", {1, 8}, {Frame("U......."), Frame(".D......")}},
        {"two players with X Y Z M",
         "     3|U.......X...|.......S...M\n",
         {2, 12},
         {Frame("U.......X...", ".......S...M")}},
        {"carriage returns before line ends",
         "1|U.......|........\r\n2|........|.......S\r\n",
         {2, 8},
         {Frame("U......."), Frame("........", ".......S")}},
        {"no line end after the last line", "UDLRABCSXYZM", {1, 12}, {Frame("UDLRABCSXYZM")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadClip read = ReadAll(c.text);
        EXPECT_EQ(read.error, "");
        EXPECT_EQ(read.shape, c.shape);
        EXPECT_EQ(read.frames, c.frames);
    }
}

TEST(FrameClip, MalformedLinesAreNamedWithWhatIsWrong)
{
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // Messages are compared whole, so they fix the line number, the order in which the checks are
    // made and the choice between "letter" and "letters". An empty expected error means that the
    // text must be read.
    const std::vector<Case> cases = {
        {"a letter that is no button", "U.......\n..Q.....\n",
         "Line 2: player field 1 has 'Q' at place 3 where 'L' or '.' belongs"},
        {"a letter in the wrong place", "........|A.......\n",
         "Line 1: player field 2 has 'A' at place 1 where 'U' or '.' belongs"},
        {"a lower-case letter", "u.......\n",
         "Line 1: player field 1 has 'u' at place 1 where 'U' or '.' belongs"},
        {"four fields of three-player letters", "........|........|........|........\n",
         "Line 1: 4 player fields of 8 letters; a frame has at most 3"},
        {"three fields of two-player letters", "............|............|............\n",
         "Line 1: 3 player fields of 12 letters; a frame has at most 2"},
        {"a field count other than the first line's", "........|........\n........\n",
         "Line 2: 1 player field where line 1 has 2"},
        {"a format other than the first line's", "........\n............\n",
         "Line 2: 12 letters a field where line 1 has 8"},
        {"a field too short", "U......\n", "Line 1: player field 1 has 7 letters, not 8 or 12"},
        {"a field of one character", "[\n", "Line 1: player field 1 has 1 letter, not 8 or 12"},
        {"a second field of one character", "........|.\n",
         "Line 1: player field 2 has 1 letter where field 1 has 8"},
        {"fields of different lengths", "........|............\n",
         "Line 1: player field 2 has 12 letters where field 1 has 8"},
        {"an empty field between bars", "........||........\n",
         "Line 1: player field 2 has 0 letters where field 1 has 8"},
        {"an empty line", "........\n\n........\n", "Line 2: no player fields"},
        {"a number alone", "  1000\n", "Line 1: the frame number is not followed by '|'"},
        {"a number run into the letters", "1000U.......\n",
         "Line 1: the frame number is not followed by '|'"},
        {"a frame number past the last frame", "2147483648|........\n",
         "Line 1: the frame number is too large (at most 2147483647)"},
        {"a frame number past the last frame as show would print it",
         "     1|........\n2147483648|........\n",
         "Line 2: the frame number is too large (at most 2147483647)"},
        {"a frame number of more digits than any", "  99999999999999999999999|........\n",
         "Line 1: the frame number is too large (at most 2147483647)"},
        {"the last frame number with zeros in front is no error", "0002147483647|........\n", ""},
        {"an empty clip", "", "The clip holds no frames."},
        {"a line of carriage return alone", "\r\n", "Line 1: no player fields"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadAll(c.text).error, c.error);
    }
}

// What show prints must read back as the frame it came from, in both formats.
TEST(FrameClip, PrintedFieldsReadBackAsTheDecoderSeesThem)
{
    for (const bool threePlayer : {true, false}) {
        SCOPED_TRACE(threePlayer ? "3-player" : "2-player");
        // All bits set, all bits clear, then mixed patterns in which the three bytes differ.
        for (const FrameBytes record : {FrameBytes{0xFF, 0xFF, 0xFF}, FrameBytes{0x00, 0x00, 0x00},
                                        FrameBytes{0xFE, 0x7F, 0x7E}, FrameBytes{0xA5, 0x5A, 0xC3}}) {
            std::string line = "    12|";
            AppendClipFields(line, record, threePlayer);
            // A fresh reader has no shape yet, so the line is read by the general parser.
            FrameClipReader reader;
            const std::optional<ClipFrame> frame = reader.Read(line);
            ASSERT_TRUE(frame) << reader.Error();
            const std::vector<PlayerInput> players = DecodeFrame(record, threePlayer);
            // Every player is shown by default, so there are as many fields as decoded players.
            ASSERT_EQ(reader.Shape(), (ClipShape{static_cast<int>(players.size()), threePlayer ? 8 : 12}));
            // Fields are matched to players by number rather than by the order in which
            // DecodeFrame lists them.
            for (const PlayerInput& player : players)
                EXPECT_EQ(frame->held[static_cast<std::size_t>(player.Player - 1)], Held(HeldLetters(player)))
                    << line;
        }
    }
}

// A stream is cut into lines from large blocks: what it reads must be what
// the lines read one at a time, a line end at the end or not.
TEST(FrameClip, AStreamReadsAsItsLinesOneAtATime)
{
    // Among them are a last line without a line end, carriage returns, a lone line end, an empty
    // text, and errors after a good line.
    const char* texts[] = {
        "........|........\n..R.....|........",
        "  1|U.......\r\n  2|.D......\r\n",
        "........\n\n........\n",
        "........\n",
        "\n",
        "",
        "U.......|\n..Q.....\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::istringstream in(text);
        ReadClip read;
        // Each text is far shorter than a round, so its frames arrive only in the final one.
        read.error = ReadClipRounds(
            in,
            [&read](std::span<const ClipFrame> round) {
                read.frames.insert(read.frames.end(), round.begin(), round.end());
                return true;
            },
            &read.shape);
        const ReadClip expected = ReadAll(text);
        EXPECT_EQ(read.error, expected.error);
        // After an error the two differ by design: ReadAll keeps the frames before the bad line,
        // while the stream reader does not hand over an unfinished round. Only the messages can be
        // compared.
        if (!expected.error.empty()) continue;
        EXPECT_EQ(read.shape, expected.shape);
        EXPECT_EQ(read.frames, expected.frames);
    }
}

// Lines of every length, so that the blocks' borders fall anywhere in them;
// the frames come in rounds, and a malformed line after the first round is
// found with its number.
TEST(FrameClip, ALongClipComesInRoundsAcrossTheBlocks)
{
    // Two full rounds and a remainder of 3, so the last round must be handed over without being
    // full.
    constexpr std::size_t kLines = 2 * kClipRoundFrames + 3;
    static constexpr char kLetters[] = "UDLRABCS";
    std::string text;
    for (std::size_t line = 0; line < kLines; ++line) {
        // Every third line gets 0 to 10 spaces and its number, which varies the line lengths. The
        // space before the bar keeps these lines from the quick reading, as the absent number does
        // for the others.
        if (line % 3 == 0) text += std::string(line % 11, ' ') + std::to_string(line + 1) + " |";
        for (int field = 0; field < 3; ++field) {
            if (field) text += '|';
            // The pattern comes from the line's index, shifted by one for each field, so
            // neighbouring lines differ. Index 5 gives "U.L.....|.D......|U.......", and a lost or
            // swapped line would show.
            for (int b = 0; b < 8; ++b) text += (line >> (b + field)) & 1 ? kLetters[b] : '.';
        }
        text += line % 5 == 0 ? "\r\n" : "\n";
    }
    // Makes sure that the text crosses several block borders, which is what the test is for.
    ASSERT_GT(text.size(), 3 * kClipBlockBytes);
    const ReadClip expected = ReadAll(text);
    ASSERT_EQ(expected.error, "");
    ASSERT_EQ(expected.frames.size(), kLines);

    std::vector<std::size_t> rounds;
    std::vector<ClipFrame> frames;
    ClipShape shape;
    std::istringstream in(text);
    EXPECT_EQ(ReadClipRounds(
                  in,
                  [&](std::span<const ClipFrame> round) {
                      rounds.push_back(round.size());
                      frames.insert(frames.end(), round.begin(), round.end());
                      return true;
                  },
                  &shape),
              "");
    // Checks the sizes and the order: full rounds first, then the rest.
    EXPECT_EQ(rounds, (std::vector<std::size_t>{kClipRoundFrames, kClipRoundFrames, 3}));
    EXPECT_TRUE(frames == expected.frames);
    EXPECT_EQ(shape, (ClipShape{3, 8}));

    // Stopped by the one it hands them to, it reads no further and refuses nothing.
    rounds.clear();
    // The first stream has been read to its end, so the same text needs a new one.
    std::istringstream again(text);
    EXPECT_EQ(ReadClipRounds(again,
                             [&](std::span<const ClipFrame> round) {
                                 rounds.push_back(round.size());
                                 return false;
                             }),
              "");
    // The refusal comes with the first round, and no second call may follow, not even for the
    // frames left over at the end.
    EXPECT_EQ(rounds, (std::vector<std::size_t>{kClipRoundFrames}));

    // The first character of the line after the one that holds the middle of the text.
    const std::size_t bad = text.find('\n', text.size() / 2) + 1;
    // Replacing a dot keeps the line's length and fields intact, so a stray letter is the only
    // thing wrong. 'x' is no button letter in any place.
    text[text.find('.', bad)] = 'x';
    // Line ends before the line's start, plus one, give its number counted from 1, as the reader
    // counts.
    const std::size_t badLine =
        static_cast<std::size_t>(std::count(text.begin(), text.begin() + bad, '\n')) + 1;
    // The bad line must lie beyond the first round, or the check on the rounds below would mean
    // nothing.
    ASSERT_GT(badLine, kClipRoundFrames);
    rounds.clear();
    std::istringstream broken(text);
    const std::string error = ReadClipRounds(broken, [&](std::span<const ClipFrame> round) {
        rounds.push_back(round.size());
        return true;
    });
    // Only the beginning is compared, because the field and the place depend on where the dot was
    // found.
    EXPECT_TRUE(error.starts_with("Line " + std::to_string(badLine) + ": player field ")) << error;
    // The first round was handed over before the error turned up; the frames of the second, still
    // being filled, are dropped.
    EXPECT_EQ(rounds, (std::vector<std::size_t>{kClipRoundFrames}));
}

// After the first line, a line as show prints it is read by a quicker way:
// every line must read as it would by the general one, the first line's
// shape, frame numbers, spaces and bars anywhere they are allowed.
TEST(FrameClip, LinesAfterTheFirstReadAsTheGeneralReadingReadsThem)
{
    struct Case {
        const char* first;
        const char* line;
        const char* error;  // "" when the line reads as it would as a first line
    };
    // The first lines that set the shape: three fields of 8, or two fields of 12, whose texts are
    // 26 and 25 characters long. Neither is a multiple of eight, so the overlapping last word is
    // used in both.
    const char* k3 = "     1|........|........|........";
    const char* k2 = "     1|............|............";
    // Some lines match the printed form, some differ only in spaces, a bar or a missing number,
    // and the rest are wrong. "U.......|.........|......." has the right total length with a bar
    // one place too late, so only the comparison of characters can turn it down.
    const Case cases[] = {
        {k3, "    12|U.......|.D......|......CS", ""},
        {k3, "12|UDLRABCS|UDLRABCS|UDLRABCS", ""},
        {k3, "  12|U.......|........|........|", ""},
        {k3, "  12 |U.......|........|........", ""},
        {k3, "  12|U.......|........|........ ", ""},
        {k3, "  12|U....... |........|........", ""},
        {k3, "|U.......|........|........", ""},
        {k3, "U.......|........|...R....", ""},
        {k3, "  12|U.......|........|........\r", ""},
        {k2, "  12|U.......X...|.D.......Y.M", ""},
        {k2, "  12|UDLRABCSXYZM|............|", ""},
        {k3, "  12|U.......|........|.......x",
         "Line 2: player field 3 has 'x' at place 8 where 'S' or '.' belongs"},
        {k3, "  12|U.......|........|.......|.",
         "Line 2: 4 player fields of 8 letters; a frame has at most 3"},
        {k3, "  12|U.......|.........|.......", "Line 2: player field 2 has 9 letters where field 1 has 8"},
        {k3, "  12|U.......|........", "Line 2: 2 player fields where line 1 has 3"},
        {k3, "  12|U.......X...|............|............",
         "Line 2: 3 player fields of 12 letters; a frame has at most 2"},
        {k2, "  12|U.......|........", "Line 2: 8 letters a field where line 1 has 12"},
        {k3, "  12U.......|........|........", "Line 2: the frame number is not followed by '|'"},
        {k3, "  12|.......U|........|........",
         "Line 2: player field 1 has 'U' at place 8 where 'S' or '.' belongs"},
        {k2, "  12|U.......X...|.D.......Y.Z",
         "Line 2: player field 2 has 'Z' at place 12 where 'M' or '.' belongs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FrameClipReader reader;
        // The quick reading is tried only once a shape is known, so this line has to be accepted
        // first.
        ASSERT_TRUE(reader.Read(c.first)) << reader.Error();
        const std::optional<ClipFrame> frame = reader.Read(c.line);
        // The error text stays empty as long as no line is refused, so this also holds for the
        // good cases.
        EXPECT_EQ(reader.Error(), c.error);
        if (*c.error != '\0') {
            EXPECT_FALSE(frame);
            continue;
        }
        // A reader without a shape cannot take the quick way, so it gives the general parser's
        // answer to the same line.
        FrameClipReader alone;
        const std::optional<ClipFrame> expected = alone.Read(c.line);
        ASSERT_TRUE(expected) << alone.Error();
        ASSERT_TRUE(frame);
        EXPECT_EQ(*frame, *expected);
        // The frame count must grow whichever way the second line was read.
        EXPECT_EQ(reader.Frames(), 2);
    }
}

}  // namespace
}  // namespace plix
