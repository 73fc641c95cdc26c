// paste as a real process: frames piped from show land byte for byte,
// the clip repeats, merges and goes in before a frame, a malformed clip is
// refused with its line, and what finds no place is said.
#include "cli/tests/CliProcess.h"
#include "session/MovieMessages.h"
#include "tests/support/HistoryFolders.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/SameBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plix::testing {
namespace {

// Movies are written as raw bytes into a temporary folder, the tool is run on them as a real
// process, and exit status, error text and resulting bytes are compared with values worked out
// here. The runs of one test share a state folder, so history, undo and redo in later processes
// see what an earlier paste recorded. The statuses follow one scheme: 0 when the paste went in,
// even with some input left out, 1 when a file or what was asked of that movie is refused, 2 when
// the clip is malformed or the arguments are wrong for any movie.
constexpr std::uint8_t k3PlayerFlag = 0x27;
constexpr std::uint8_t k2PlayerFlag = 0x07;

// Offset of a frame's first byte: a 64-byte header, then 3 bytes a frame in both formats, with
// frames counted from 1. At(1) is 64 and At(100) is 64 + 297 = 361.
std::ptrdiff_t At(std::int64_t frame)
{
    return static_cast<std::ptrdiff_t>(64 + 3 * (frame - 1));
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Text without a line break comes back whole, since find then gives npos and substr takes
// everything.
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Single quotes stop sh from expanding anything in a path. The text must hold no single quote
// itself, as sh would end the string there.
std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// GoogleTest builds a new fixture for each test, so the folder and the state under it are never
// shared between tests, only between the runs within one.
class PasteCommandTest : public ::testing::Test {
protected:
    CliRun Run(const std::vector<std::string>& arguments) { return RunCli(arguments, dir.File("state")); }
    // `script` under sh, with $CLI the tool.
    CliRun Shell(const std::string& script)
    {
        return RunProgram("/bin/sh", {"-c", "CLI=" + Quoted(CliPath()) + "; " + script}, dir.File("state"));
    }

    TempDir dir;
};

TEST_F(PasteCommandTest, FramesPipedFromShowLandExactlyInEitherFormat)
{
    // Both passes use the same folder and file names, which is why the history kept for b.pxr is
    // dropped before the second pass writes it anew.
    for (const std::uint8_t flag : {k3PlayerFlag, k2PlayerFlag}) {
        SCOPED_TRACE(flag == k3PlayerFlag ? "3-player" : "2-player");
        const Bytes a = MovieOfNumberedFrames(1000, flag);
        const Bytes b = MovieOfFrames(1000, flag);
        const std::string pathA = dir.Write("a.pxr", a);
        ForgetHistory(dir.File("state/plix-tindrel"), dir.File("b.pxr"));
        const std::string pathB = dir.Write("b.pxr", b);
        // sh gives the status of the last command in a pipe, so run.status speaks for paste alone;
        // trouble in show has to be caught by the check that err is empty.
        const CliRun run = Shell("\"$CLI\" show " + Quoted(pathA) +
                                 " --from 100 --count 50 | \"$CLI\" paste " + Quoted(pathB) + " --start 900");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        Bytes expected = b;
        // The end is exclusive: At(100) to At(150) is 361 to 511, 150 bytes or 50 frames, which
        // land from At(900) on. Comparing the whole file also proves that the header and the other
        // frames stayed as they were.
        std::copy(a.begin() + At(100), a.begin() + At(150), expected.begin() + At(900));
        EXPECT_TRUE(SameBytes(TempDir::Read(pathB), expected));

        // 50 frames from 900 end at 949. Undo and redo then run as processes of their own, so they
        // can work only from what paste left on disk.
        const CliRun history = Run({"history", pathB});
        EXPECT_NE(history.out.find("Paste into frames 900 to 949"), std::string::npos) << history.out;
        EXPECT_EQ(Run({"undo", pathB}).status, 0);
        EXPECT_TRUE(SameBytes(TempDir::Read(pathB), b));
        EXPECT_EQ(Run({"redo", pathB}).status, 0);
        EXPECT_TRUE(SameBytes(TempDir::Read(pathB), expected));
    }
}

TEST_F(PasteCommandTest, TheModesAndPlayersDoWhatShowThenPrints)
{
    // The two lines differ on purpose: one ends in CRLF and has no outer bars, the other has a bar
    // at both ends. Both must read as three player fields.
    const std::string clip = dir.Write("clip.txt", Text("U.......|.D......|..L.....\r\n"
                                                        "|...R....|....A...|........|\n"));
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string shown;  // show --from 2 --count 5 afterwards
        // Length of the movie afterwards, checked through the file size: 10 frames give 94 bytes,
        // and the 12 after inserting two give 100.
        std::int32_t frames;
    };
    // The clip has 2 frames, so a duration of 4 plays it twice, over frames 2 to 5, and frame 6
    // keeps its S. Merging adds the clip's buttons to the S already held. Inserting with bytes 1
    // and 2 leaves the third byte of the new frames blank instead of S. With players 1,3 the
    // clip's first field goes to player 1 and its second to player 3, while player 2 is untouched.
    const std::vector<Case> cases = {
        {"over frames, repeated",
         {"--start", "2", "--duration", "4"},
         "     2|U.......|.D......|..L.....\n"
         "     3|...R....|....A...|........\n"
         "     4|U.......|.D......|..L.....\n"
         "     5|...R....|....A...|........\n"
         "     6|.......S|.......S|.......S\n",
         10},
        {"merged",
         {"--start", "2", "--merge"},
         "     2|U......S|.D.....S|..L....S\n"
         "     3|...R...S|....A..S|.......S\n"
         "     4|.......S|.......S|.......S\n"
         "     5|.......S|.......S|.......S\n"
         "     6|.......S|.......S|.......S\n",
         10},
        {"inserted, blank where not written",
         {"--start", "3", "--insert", "--bytes", "1,2"},
         "     2|.......S|.......S|.......S\n"
         "     3|U.......|.D......|........\n"
         "     4|...R....|....A...|........\n"
         "     5|.......S|.......S|.......S\n"
         "     6|.......S|.......S|.......S\n",
         12},
        {"to the players named, in order",
         {"--start", "2", "--players", "1,3"},
         "     2|U.......|.......S|.D......\n"
         "     3|...R....|.......S|....A...\n"
         "     4|.......S|.......S|.......S\n"
         "     5|.......S|.......S|.......S\n"
         "     6|.......S|.......S|.......S\n",
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every frame holds S for every player: 0x7F in each byte.
        Bytes movie = MovieOfLength(64, k3PlayerFlag);
        // A button is held when its bit is 0, so 0x7F is S alone and 0xFF is nothing. The 30 bytes
        // make ten frames.
        movie.resize(64 + 30, 0x7F);
        const std::string path = dir.Write("movie.pxr", movie);
        std::vector<std::string> command = {"paste", path, "--clip", clip};
        command.insert(command.end(), c.options.begin(), c.options.end());
        const CliRun run = Run(command);
        EXPECT_EQ(run.status, 0) << run.err;
        const CliRun shown = Run({"show", path, "--from", "2", "--count", "5"});
        EXPECT_EQ(shown.out, c.shown);
        EXPECT_EQ(TempDir::Read(path).size(), 64u + 3u * static_cast<std::size_t>(c.frames));
    }
}

TEST_F(PasteCommandTest, AMalformedClipIsRefusedWithItsLineAndNothingIsWritten)
{
    const Bytes movie = MovieOfNumberedFrames(100);
    const std::string path = dir.Write("movie.pxr", movie);
    // The line named is the clip's own second line, not the label 11 in front of it, and the Z on
    // the third line goes unreported because the first fault ends the reading. Places count from
    // 1: A stands sixth, where B belongs.
    const CliRun fromInput =
        Shell("printf '  10|........|\\n  11|...R.A..|\\n  12|..Z.....|\\n' | \"$CLI\" paste " +
              Quoted(path) + " --start 5");
    EXPECT_EQ(fromInput.status, 2);
    EXPECT_EQ(fromInput.err,
              "plix-tindrel-cli: standard input: Line 2: player field 1 has 'A' at place 6 where 'B' or '.' "
              "belongs\n");
    // The first line is a valid frame with no button held; the second has no field at all, which
    // is an error and not a blank frame.
    const std::string clip = dir.Write("clip.txt", Text("........\n\n"));
    const CliRun fromFile = Run({"paste", path, "--start", "5", "--clip", clip});
    EXPECT_EQ(fromFile.status, 2);
    EXPECT_EQ(fromFile.err, "plix-tindrel-cli: " + clip + ": Line 2: no player fields\n");
    const CliRun empty = Run({"paste", path, "--start", "5"});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.err, "plix-tindrel-cli: standard input: The clip holds no frames.\n");
    EXPECT_TRUE(SameBytes(TempDir::Read(path), movie));
    // A refused paste must leave no step in the history either, or undo would offer a change that
    // never happened.
    EXPECT_EQ(Run({"history", path}).out.find("Paste"), std::string::npos);
}

// A clip that is not there or does not read is a file refused (status 1),
// as a movie is; only a malformed one is bad usage.
TEST_F(PasteCommandTest, AClipThatCannotBeReadIsRefusedAsAFileRatherThanAsMalformed)
{
    const Bytes movie = MovieOfNumberedFrames(10);
    const std::string path = dir.Write("movie.pxr", movie);
    const struct {
        std::string clip;
        std::string err;
    } cases[] = {
        {dir.File("missing.txt"), dir.File("missing.txt") + ": cannot be read: no such file or directory"},
        {dir.File(""), dir.File("") + ": cannot be read: is a directory"},
        {"", "\"\": cannot be read: the name is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        const CliRun run = Run({"paste", path, "--start", "1", "--clip", c.clip});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "plix-tindrel-cli: " + c.err + "\n");
    }
    EXPECT_TRUE(SameBytes(TempDir::Read(path), movie));
}

TEST_F(PasteCommandTest, WhatTheMovieHasNoPlaceForIsSaid)
{
    const std::string movie2 = dir.Write("two.pxr", MovieOfFrames(20, k2PlayerFlag));
    const std::string three = dir.Write("three.txt", Text("U.......|.D......|..L.....\n"));
    // Without --players, input for a player the movie lacks is dropped with a notice and the rest
    // goes in, so the status is still 0.
    CliRun run = Run({"paste", movie2, "--start", "1", "--clip", three});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "plix-tindrel-cli: " + movie2 +
                  ": This movie is in the 2-player format: player 3's input in the clip was left out.\n");
    // Asking for player 3 by name turns the same lack into a refusal.
    run = Run({"paste", movie2, "--start", "1", "--clip", three, "--players", "3"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "plix-tindrel-cli: " + movie2 +
                           ": --players: this movie is in the 2-player format, which has no player 3\n");

    const std::string movie3 = dir.Write("three.pxr", MovieOfFrames(20, k3PlayerFlag));
    // Twelve places to a field: X is the ninth and Y the tenth, beyond the eight that a player has
    // in the 3-player format.
    const std::string two = dir.Write("two.txt", Text("U.......X...|.D.......Y..\n"));
    run = Run({"paste", movie3, "--start", "1", "--clip", two});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "plix-tindrel-cli: " + movie3 +
                  ": This movie is in the 3-player format: the X, Y, Z and M buttons in the clip were "
                  "left out.\n");
    // 25 characters reach to the bar after player 2. Player 3's field is cut off because this clip
    // has only two fields.
    EXPECT_EQ(Run({"show", movie3, "--count", "1"}).out.substr(0, 25), "     1|U.......|.D......|");
}

TEST_F(PasteCommandTest, ShowPrintsThePlayersNamedAndPasteTakesThemElsewhere)
{
    Bytes movie = MovieOfLength(64, k3PlayerFlag);
    // With held buttons as 0 bits, 0xFE is U, 0xFD is D and 0xFB is L, one for each player; the
    // second frame holds nothing.
    movie.insert(movie.end(), {0xFE, 0xFD, 0xFB, 0xFF, 0xFF, 0xFF});
    const std::string path = dir.Write("movie.pxr", movie);
    EXPECT_EQ(Run({"show", path, "--players", "1,3"}).out,
              "     1|U.......|..L.....\n     2|........|........\n");
    EXPECT_EQ(Run({"show", path, "--players", "2"}).out, "     1|.D......\n     2|........\n");
    // Show and paste work on one file here. That holds because paste takes in the whole clip
    // before it opens the movie, so show has finished reading by then. The single field printed
    // for player 2 becomes player 3's input in frame 2.
    const CliRun moved = Shell("\"$CLI\" show " + Quoted(path) + " --players 2 --count 1 | \"$CLI\" paste " +
                               Quoted(path) + " --start 2 --players 3");
    EXPECT_EQ(moved.status, 0) << moved.err;
    EXPECT_EQ(Run({"show", path}).out,
              "     1|U.......|.D......|..L.....\n     2|........|........|.D......\n");

    const std::string movie2 = dir.Write("two.pxr", MovieOfFrames(3, k2PlayerFlag));
    const CliRun third = Run({"show", movie2, "--players", "3"});
    EXPECT_EQ(third.status, 1);
    EXPECT_EQ(third.err, "plix-tindrel-cli: " + movie2 +
                             ": --players: this movie is in the 2-player format, which has no player 3\n");
    EXPECT_EQ(third.out, "");
    // Player 4 exists in no format, so this is bad usage with status 2, whereas player 3 above
    // depends on the movie and gives 1.
    const CliRun fourth = Run({"show", movie2, "--players", "4"});
    EXPECT_EQ(fourth.status, 2);
    EXPECT_EQ(FirstLine(fourth.err), "plix-tindrel-cli: show: --players: \"4\" is not a list of 1, 2 and 3");
}

// A clip longer than a round of its reading, from a pipe, repeated to a
// duration that is no multiple of it: every frame lands where it belongs.
TEST_F(PasteCommandTest, ALongClipFromAPipeRepeatsExactlyAcrossItsRounds)
{
    // 131,075 frames. A duration of 300,001 plays the clip twice, 262,150 frames, and then its
    // first 37,851.
    constexpr std::int64_t kClip = 2 * 65'536 + 3;
    constexpr std::int64_t kDuration = 300'001;
    const Bytes a = MovieOfNumberedFrames(kClip);
    const Bytes b = MovieOfFrames(kDuration + 10);
    const std::string pathA = dir.Write("a.pxr", a);
    const std::string pathB = dir.Write("b.pxr", b);
    const CliRun run = Shell("\"$CLI\" show " + Quoted(pathA) + " | \"$CLI\" paste " + Quoted(pathB) +
                             " --start 4 --duration " + std::to_string(kDuration));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Bytes expected = b;
    // The remainder starts the clip over: i = 131,074 takes clip frame 131,075 and the next i
    // takes frame 1 again, for movie frame 131,079. The three frames before the start and the six
    // after the end must stay as in b.
    for (std::int64_t i = 0; i < kDuration; ++i)
        std::copy_n(a.begin() + At(1 + i % kClip), 3, expected.begin() + At(4 + i));
    EXPECT_TRUE(SameBytes(TempDir::Read(pathB), expected));
    EXPECT_EQ(Run({"undo", pathB}).status, 0);
    EXPECT_TRUE(SameBytes(TempDir::Read(pathB), b));
}

// The clip is read whole before the movie is opened: a bad line far into
// it, or a clip that cannot be kept to be read again, leaves the movie alone.
TEST_F(PasteCommandTest, ALongClipIsRefusedBeforeAnythingIsWritten)
{
    const Bytes movie = MovieOfNumberedFrames(100'000);
    const std::string path = dir.Write("movie.pxr", movie);
    std::string text;
    for (int line = 1; line <= 70'000; ++line) text += "  " + std::to_string(line) + "|U.......|........\n";
    text += "70001|U.......|.....X..\n";
    const std::string clip = dir.Write("clip.txt", Text(text));
    const CliRun bad = Run({"paste", path, "--start", "1", "--clip", clip});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "plix-tindrel-cli: " + clip +
                           ": Line 70001: player field 2 has 'X' at place 6 where 'B' or '.' belongs\n");

    text.resize(text.rfind('\n', text.size() - 2) + 1);
    dir.Write("clip.txt", Text(text));
    // The clip is valid now, so the temporary folder that does not exist is the only cause of
    // refusal. The assignment applies to this one command.
    const CliRun nowhere = Shell("TMPDIR=" + Quoted(dir.File("missing")) + " \"$CLI\" paste " + Quoted(path) +
                                 " --start 1 --clip " + Quoted(clip));
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.err, "plix-tindrel-cli: " + clip +
                               ": cannot be kept in a temporary file: No such file or directory\n");
    EXPECT_TRUE(SameBytes(TempDir::Read(path), movie));
    EXPECT_EQ(Run({"history", path}).out.find("Paste"), std::string::npos);

    // The same clip goes in once the temporary folder is usable, which shows that neither the clip
    // nor the movie caused the refusal above.
    const CliRun pasted = Run({"paste", path, "--start", "1", "--clip", clip});
    EXPECT_EQ(pasted.status, 0) << pasted.err;
    Bytes expected = movie;
    // The clip has two fields, U held and nothing held, so the first two bytes of a frame become
    // 0xFE and 0xFF and the third keeps the movie's value.
    for (std::int64_t frame = 1; frame <= 70'000; ++frame) {
        expected[static_cast<std::size_t>(At(frame))] = 0xFE;
        expected[static_cast<std::size_t>(At(frame)) + 1] = 0xFF;
    }
    EXPECT_TRUE(SameBytes(TempDir::Read(path), expected));
}

}  // namespace
}  // namespace plix::testing
