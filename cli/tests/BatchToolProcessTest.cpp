// The batch tool run as a real process: exit status, standard error and the
// movie's bytes afterwards, for one argument line at a time.
#include "cli/CommandTable.h"
#include "cli/tests/CliProcess.h"
#include "fileio/FileChannels.h"
#include "tests/support/HistoryFolders.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedUser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>

namespace plix::testing {
namespace {

// Frame data starts at this offset and each frame takes three bytes, so a 10-frame movie is 64 + 3
// * 10 = 94 bytes, the size the info tests expect.
constexpr std::size_t kHeader = 64;

// Text without a newline comes back whole, because find then returns npos and substr takes that as
// "to the end". Empty standard error therefore gives "", which the success rows of
// InsertArgumentLines rely on.
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// A message about `file`, as the tool prints it.
std::string About(const std::string& file, const std::string& text)
{
    // The newline at the end is part of the result. Comparing it with the whole of standard error
    // also proves that nothing was printed after the message.
    return "plix-tindrel-cli: " + file + ": " + text + "\n";
}

// What a change does to one input byte, written out as single-byte writes.
struct ByteChange {
    // A movie byte has a clear bit for a button that is held. Press therefore clears the bits in
    // value and Release sets them, while Replace takes the finished byte with the held buttons
    // already cleared.
    enum Kind { Keep, Replace, Press, Release } kind = Keep;
    std::uint8_t value = 0;  // Replace: the new byte; Press/Release: the bits of the named buttons
};

// Frames count from 1 and last is included. The defaults, 1 to 0, form an empty range, so a
// default Change leaves a movie as it was. The three entries of bytes are the three bytes of a
// frame, in order.
struct Change {
    int first = 1;
    int last = 0;
    int every = 1;
    ByteChange bytes[3];
};

// A second, deliberately simple reckoning of what the tool should write, used as the expected
// value of the insert tests. It works on its own copy, so the caller's movie stays available for
// comparison.
Bytes Reference(Bytes movie, const Change& change)
{
    // every must be positive or the loop would not end. For first 2, last 9 and every 3 it visits
    // frames 2, 5 and 8.
    for (int frame = change.first; frame <= change.last; frame += change.every) {
        for (std::size_t b = 0; b < 3; ++b) {
            // The frame number is turned into a zero-based index before scaling: byte 0 of frame 2
            // is at 64 + 3 * 1 + 0 = 67.
            const std::size_t at = kHeader + 3 * static_cast<std::size_t>(frame - 1) + b;
            const ByteChange& c = change.bytes[b];
            // Skipping here, before the size check, means that a kept byte never lengthens the
            // movie.
            if (c.kind == ByteChange::Keep) continue;
            // A change past the end first grows the movie with zero bytes, so Press and Release
            // have a byte to work on.
            if (at >= movie.size()) movie.resize(at + 1, 0);
            if (c.kind == ByteChange::Replace) movie[at] = c.value;
            // The operands are promoted to int by ~ and &, hence the cast back. Pressing 0x10 on
            // 0xFF gives 0xEF, and pressing it again changes nothing.
            if (c.kind == ByteChange::Press) movie[at] = static_cast<std::uint8_t>(movie[at] & ~c.value);
            if (c.kind == ByteChange::Release) movie[at] = static_cast<std::uint8_t>(movie[at] | c.value);
        }
    }
    return movie;
}

// These helpers let a table row read as its three byte changes. They share their names with the
// enumerators, which is why code in this file writes ByteChange::Replace when it means the kind.
constexpr ByteChange Keep{};
constexpr ByteChange Replace(std::uint8_t value)
{
    return {ByteChange::Replace, value};
}
constexpr ByteChange Press(std::uint8_t bits)
{
    return {ByteChange::Press, bits};
}
constexpr ByteChange Release(std::uint8_t bits)
{
    return {ByteChange::Release, bits};
}

// Googletest builds a new fixture object for each test, so files and undo histories are shared
// between the runs of one test but not between tests.
class BatchToolProcessTest : public ::testing::Test {
protected:
    // The state folder is the same for each call, which is what lets a later undo, redo or history
    // run see the changes of an earlier insert. Tests that pass relative file names call RunCli
    // directly, with the test folder as a third argument.
    CliRun Run(const std::vector<std::string>& arguments) { return RunCli(arguments, dir.File("state")); }

    TempDir dir;
};

TEST_F(BatchToolProcessTest, InsertArgumentLines)
{
    // One argument line and all that can be seen of its run. Status 2 goes with arguments refused
    // for what they say, and status 1 with arguments that are well formed but do not fit this
    // movie.
    struct Row {
        const char* name;
        std::vector<std::string> arguments;  // after "insert MOVIE"
        // Selects the format flag of the movie built for the row, because which letters and
        // players --hold accepts depends on it.
        bool threePlayer;
        int status;
        std::string firstErrorLine;
        std::optional<Change> change;  // nullopt: the movie stays as it was
    };
    const std::string usage = "plix-tindrel-cli: insert: ";
    // Compared character for character, including the two blanks before the 10.
    const std::string beyond = "plix-tindrel-cli: " + dir.File("movie.pxr") +
                               ": This movie is only  10 frames - input cannot be inserted beyond that frame";
    // Replace values are 0xFF with the held bits cleared: "1:RA" holds 0x08 and 0x10, so byte 1
    // becomes 0xE7. A byte without held buttons becomes 0xFF, unless --bytes leaves it out. Ranges
    // end at start + duration - 1: start 2 and duration 3 give frames 2 to 4. With --clamp, 8 to
    // 12 is cut to 8 to 10, and a start of 40 moves to the last frame, 10. The rows around
    // 2147483647, the largest 32-bit int, cover sums that would overflow it.
    const Row rows[] = {
        {"replace, all bytes",
         {"--start", "2", "--duration", "3", "--hold", "1:RA,2:B"},
         true,
         0,
         "",
         Change{2, 4, 1, {Replace(0xE7), Replace(0xDF), Replace(0xFF)}}},
        {"replace, byte 2 only",
         {"--start", "1", "--duration", "10", "--hold", "2:US", "--bytes", "2"},
         true,
         0,
         "",
         Change{1, 10, 1, {Keep, Replace(0x7E), Keep}}},
        {"press keeps the other bits",
         {"--start", "3", "--duration", "4", "--hold", "1:A,3:D", "--mode", "press"},
         true,
         0,
         "",
         Change{3, 6, 1, {Press(0x10), Keep, Press(0x02)}}},
        {"release keeps the other bits",
         {"--start", "1", "--duration", "5", "--hold", "1:UDLR,2:C", "--mode", "release", "--bytes", "1,2"},
         true,
         0,
         "",
         Change{1, 5, 1, {Release(0x0F), Release(0x40), Keep}}},
        {"every third frame",
         {"--start", "2", "--duration", "8", "--hold", "1:B", "--every", "3"},
         true,
         0,
         "",
         Change{2, 9, 3, {Replace(0xDF), Replace(0xFF), Replace(0xFF)}}},
        {"press on every other frame",
         {"--start", "1", "--duration", "10", "--hold", "2:A", "--mode", "press", "--every", "2", "--bytes",
          "2"},
         true,
         0,
         "",
         Change{1, 10, 2, {Keep, Press(0x10), Keep}}},
        {"X Y Z M in the 2-player format",
         {"--start", "1", "--duration", "2", "--hold", "1:AX,2:MZ"},
         false,
         0,
         "",
         Change{1, 2, 1, {Replace(0xEF), Replace(0xFF), Replace(0x3E)}}},
        {"range past the end",
         {"--start", "8", "--duration", "5", "--hold", "1:A"},
         true,
         1,
         beyond,
         std::nullopt},
        {"start past the end",
         {"--start", "11", "--duration", "1", "--hold", "1:A"},
         true,
         1,
         beyond,
         std::nullopt},
        {"the longest duration, past the end",
         {"--start", "1", "--duration", "2147483647", "--hold", "1:A"},
         true,
         1,
         beyond,
         std::nullopt},
        {"the last frame number, past the end",
         {"--start", "2147483647", "--duration", "2147483647", "--hold", "1:A"},
         true,
         1,
         beyond,
         std::nullopt},
        {"a duration longer than a frame number",
         {"--start", "1", "--duration", "999999999999", "--hold", "1:A"},
         true,
         2,
         usage + "--duration: \"999999999999\" is too large (at most 2147483647)",
         std::nullopt},
        {"a duration of 20 digits",
         {"--start", "1", "--duration", "99999999999999999999", "--hold", "1:A"},
         true,
         2,
         usage + "--duration: \"99999999999999999999\" is too large (at most 2147483647)",
         std::nullopt},
        {"a start past the last frame number",
         {"--start", "2147483648", "--duration", "1", "--hold", "1:A"},
         true,
         2,
         usage + "--start: \"2147483648\" is too large (at most 2147483647)",
         std::nullopt},
        {"every more than a frame number",
         {"--start", "1", "--duration", "3", "--hold", "1:A", "--every", "1E+15"},
         true,
         2,
         usage + "--every: \"1E+15\" is too large (at most 2147483647)",
         std::nullopt},
        {"range past the end, clamped",
         {"--start", "8", "--duration", "5", "--hold", "1:A", "--clamp"},
         true,
         0,
         "",
         Change{8, 10, 1, {Replace(0xEF), Replace(0xFF), Replace(0xFF)}}},
        {"start past the end, clamped",
         {"--start", "40", "--duration", "5", "--hold", "1:A", "--clamp"},
         true,
         0,
         "",
         Change{10, 10, 1, {Replace(0xEF), Replace(0xFF), Replace(0xFF)}}},
        {"start 0",
         {"--start", "0", "--duration", "1", "--hold", "1:A"},
         true,
         2,
         usage + "--start: \"0\" is not a frame number",
         std::nullopt},
        {"start with a fraction",
         {"--start", "1.5", "--duration", "1", "--hold", "1:A"},
         true,
         2,
         usage + "--start: \"1.5\" is not a frame number",
         std::nullopt},
        {"start with a leading zero",
         {"--start", "07", "--duration", "1", "--hold", "1:A"},
         true,
         2,
         usage + "--start: \"07\" is not a frame number",
         std::nullopt},
        {"negative duration",
         {"--start", "1", "--duration", "-3", "--hold", "1:A"},
         true,
         2,
         usage + "--duration: \"-3\" is not a positive whole number",
         std::nullopt},
        {"every 0",
         {"--start", "1", "--duration", "3", "--hold", "1:A", "--every", "0"},
         true,
         2,
         usage + "--every: \"0\" is not a positive whole number",
         std::nullopt},
        {"unknown letter",
         {"--start", "1", "--duration", "1", "--hold", "1:Q"},
         true,
         2,
         usage + "--hold: 'Q' is not a button letter (U D L R A B C S X Y Z M)",
         std::nullopt},
        {"lower-case letter",
         {"--start", "1", "--duration", "1", "--hold", "1:a"},
         true,
         2,
         usage + "--hold: 'a' is not a button letter (U D L R A B C S X Y Z M)",
         std::nullopt},
        {"player 4",
         {"--start", "1", "--duration", "1", "--hold", "4:A"},
         true,
         2,
         usage + "--hold: \"4:A\" is not a player 1-3, a colon and button letters",
         std::nullopt},
        {"X in the 3-player format",
         {"--start", "1", "--duration", "1", "--hold", "1:AX"},
         true,
         2,
         usage + "--hold: the 3-player format has no button X",
         std::nullopt},
        {"M in the 3-player format",
         {"--start", "1", "--duration", "1", "--hold", "2:M"},
         true,
         2,
         usage + "--hold: the 3-player format has no button M",
         std::nullopt},
        {"player 3 in the 2-player format",
         {"--start", "1", "--duration", "1", "--hold", "3:A"},
         false,
         2,
         usage + "--hold: the 2-player format has no player 3",
         std::nullopt},
        {"unknown mode",
         {"--start", "1", "--duration", "1", "--hold", "1:A", "--mode", "toggle"},
         true,
         2,
         usage + "--mode: \"toggle\" is not a mode",
         std::nullopt},
        {"byte 4",
         {"--start", "1", "--duration", "1", "--hold", "1:A", "--bytes", "1,4"},
         true,
         2,
         usage + "--bytes: \"1,4\" is not a list of 1, 2 and 3",
         std::nullopt},
        {"a byte twice",
         {"--start", "1", "--duration", "1", "--hold", "1:A", "--bytes", "2,2"},
         true,
         2,
         usage + "--bytes: \"2,2\" is not a list of 1, 2 and 3",
         std::nullopt},
        {"no pattern",
         {"--start", "1", "--duration", "1"},
         true,
         2,
         usage + "give one of --pattern and --hold",
         std::nullopt},
        {"no start",
         {"--duration", "1", "--hold", "1:A"},
         true,
         2,
         usage + "--start is missing",
         std::nullopt},
        {"unknown option",
         {"--start", "1", "--duration", "1", "--hold", "1:A", "--frob"},
         true,
         2,
         usage + "unknown option \"--frob\"",
         std::nullopt},
        {"value missing",
         {"--start", "1", "--duration", "1", "--hold"},
         true,
         2,
         usage + "missing value after \"--hold\"",
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The two flags differ in bit 0x20 alone, which is set for 3-player. The movie is built
        // afresh for each row, so no row sees the bytes that an earlier one wrote.
        const Bytes movie = MovieOfFrames(10, row.threePlayer ? 0x27 : 0x07);
        // All rows use one path, so the history left by the row before has to go before a new
        // movie is written under the same name.
        ForgetHistory(dir.File("state/plix-tindrel"), dir.File("movie.pxr"));
        const std::string path = dir.Write("movie.pxr", movie);
        std::vector<std::string> arguments = {"insert", path};
        // The command and the movie come first, so a row lists just its options.
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const CliRun run = Run(arguments);
        EXPECT_EQ(run.status, row.status);
        // Only the first line is compared because usage errors print the command's usage after the
        // message. For a successful row both sides are empty.
        EXPECT_EQ(FirstLine(run.err), row.firstErrorLine);
        EXPECT_EQ(run.out, "");
        // Checked for failures too: a refused insert has to leave each byte of the movie as it
        // was, not merely report an error.
        EXPECT_EQ(TempDir::Read(path), row.change ? Reference(movie, *row.change) : movie);
    }
}

TEST_F(BatchToolProcessTest, FilesTheToolRefuses)
{
    // Without a flag argument the movie is in 3-player format, which makes pattern3 the fitting
    // pattern and pattern2 the wrong one.
    const Bytes movie = MovieOfFrames(10);
    const std::string good = dir.Write("good.pxr", movie);
    // Seven bytes, less than a movie's header. The file is used both as a movie and as a pattern,
    // and the message differs with the role it was given.
    const std::string notMovie = dir.Write("notes.pxr", Bytes{'P', 'l', 'i', 'k', 0, 0, 0});
    const std::string empty = dir.Write("empty.pxr", Bytes{});
    // The fifth byte of a pattern is 1 for 3-player and 0 for 2-player, and the last three are the
    // buttons for a frame's three bytes. Here a set bit means held, the opposite of a movie.
    const std::string pattern3 = dir.Write("three.pat", Bytes{'R', 'Z', 'K', '?', 1, 0x01, 0, 0});
    const std::string pattern2 = dir.Write("two.pat", Bytes{'R', 'Z', 'K', '?', 0, 0x01, 0, 0x01});
    // Ends right after the format byte, so the start is that of a pattern but the three button
    // bytes are absent. That gives a read error instead of the "not a valid" message.
    const std::string shortPattern = dir.Write("short.pat", Bytes{'R', 'Z', 'K', '?', 1});
    // For status 1, err is the whole of standard error. For status 2 it is the first line with its
    // newline, as the usage follows.
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string err;
    };
    // The rows mix "--start=1" with forms such as "--players", "4", so both ways of giving a value
    // are exercised.
    const std::string insert1 = "--start=1";
    // The same option can fail in two ways: "--from 0" is refused from the words alone with status
    // 2, while "--from 11" is a proper frame number that this 10-frame movie does not have, so it
    // gives status 1. The undo and redo rows need a movie without any change behind it, so no row
    // here may succeed in changing good.pxr.
    const Row rows[] = {
        {"missing movie", {"info", dir.File("none.pxr")}, 1, About(dir.File("none.pxr"), "File not found")},
        {"missing folder",
         {"show", dir.File("none/x.pxr")},
         1,
         About(dir.File("none/x.pxr"), "Path not found")},
        {"not a movie",
         {"insert", notMovie, insert1, "--duration=1", "--hold=1:A"},
         1,
         About(notMovie, "File is not a valid PXR file")},
        {"an empty file", {"info", empty}, 1, About(empty, "File is not a valid PXR file")},
        {"a folder", {"info", dir.Path()}, 1, About(dir.Path(), "Path/File access error: is a directory")},
        {"missing pattern",
         {"insert", good, insert1, "--duration=1", "--pattern", dir.File("no.pat")},
         1,
         About(dir.File("no.pat"), "File not found")},
        {"a movie as pattern",
         {"insert", good, insert1, "--duration=1", "--pattern", notMovie},
         1,
         About(notMovie, "File is not a valid Plix PAT file")},
        {"a truncated pattern",
         {"insert", good, insert1, "--duration=1", "--pattern", shortPattern},
         1,
         About(shortPattern, "Error reading from file")},
        {"a pattern of the other format",
         {"insert", good, insert1, "--duration=1", "--pattern", pattern2},
         1,
         About(pattern2,
               "This pattern is for use with 2-player format, the movie is in 3-player format. "
               "Nothing was written; run \"plix-tindrel-cli format " +
                   good + " --players 2\" first.")},
        {"unknown command", {"frob", good}, 2, "plix-tindrel-cli: unknown command \"frob\"\n"},
        {"no command", {}, 2, "plix-tindrel-cli: no command given\n"},
        {"two movies",
         {"info", good, good},
         2,
         "plix-tindrel-cli: info: unexpected argument \"" + good + "\"\n"},
        {"players 4",
         {"format", good, "--players", "4"},
         2,
         "plix-tindrel-cli: format: --players: \"4\" is not 2 or 3\n"},
        {"nothing to undo", {"undo", good}, 1, About(good, "Nothing to undo")},
        {"nothing to redo", {"redo", good}, 1, About(good, "Nothing to redo")},
        {"show from past a frame number",
         {"show", good, "--from", "2147483648"},
         2,
         "plix-tindrel-cli: show: --from: \"2147483648\" is too large (at most 2147483647)\n"},
        {"show a count past a frame number",
         {"show", good, "--count=99999999999999999999"},
         2,
         "plix-tindrel-cli: show: --count: \"99999999999999999999\" is too large (at most 2147483647)\n"},
        {"show from 0",
         {"show", good, "--from", "0"},
         2,
         "plix-tindrel-cli: show: --from: \"0\" is not a frame number\n"},
        {"show from past the end",
         {"show", good, "--from", "11"},
         1,
         About(good, "This movie is only 10 frames")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CliRun run = Run(row.arguments);
        EXPECT_EQ(run.status, row.status);
        // Usage errors go on with the usage; the first line is the message.
        EXPECT_EQ(row.status == 2 ? FirstLine(run.err) + "\n" : run.err, row.err);
        EXPECT_EQ(run.out, "");
    }
    // One check after the loop covers all the rows, since they share this movie and none of them
    // restores it.
    EXPECT_EQ(TempDir::Read(good), movie);
    // A pattern in the movie's format goes in.
    const CliRun run = Run({"insert", good, "--start=1", "--duration=1", "--pattern", pattern3});
    EXPECT_EQ(run.status, 0) << run.err;
    // The pattern's bytes 0x01, 0, 0 are inverted on the way into the movie: 0xFE, 0xFF, 0xFF.
    // Without --mode the frame's bytes are replaced, so the two empty ones write 0xFF.
    EXPECT_EQ(TempDir::Read(good),
              Reference(movie, Change{1, 1, 1, {Replace(0xFE), Replace(0xFF), Replace(0xFF)}}));
}

// No one is there to agree to a switch: the message names the command that
// makes the pattern fit, and that command, run as printed, does.
TEST_F(BatchToolProcessTest, APatternOfTheOtherFormatNamesTheFormatCommandToRun)
{
    // text is the message without the program name and pattern file, which About puts in front of
    // it.
    struct Row {
        const char* movie;  // as the command line names it, in the test's folder
        std::uint8_t flag;
        Bytes pattern;
        std::string text;
    };
    const Bytes twoPlayer{'R', 'Z', 'K', '?', 0, 0x01, 0, 0x01};
    const Bytes threePlayer{'R', 'Z', 'K', '?', 1, 0x01, 0, 0};
    const std::string tail = " Nothing was written; run \"plix-tindrel-cli format ";
    // Both directions are covered, 2 to 3 and 3 to 2. The third name has a blank and an
    // apostrophe, so the message has to print it quoted for a shell: the quote is closed, an
    // escaped apostrophe follows, and the quote is opened again.
    const Row rows[] = {
        {"run.pxr", 0x27, twoPlayer,
         "This pattern is for use with 2-player format, the movie is in 3-player format." + tail +
             "run.pxr --players 2\" first."},
        {"two.pxr", 0x07, threePlayer,
         "This pattern is for use with 3-player format, the movie is in 2-player format." + tail +
             "two.pxr --players 3\" first."},
        {"my run's.pxr", 0x27, twoPlayer,
         "This pattern is for use with 2-player format, the movie is in 3-player format." + tail +
             "'my run'\\''s.pxr' --players 2\" first."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.movie);
        const Bytes movie = MovieOfFrames(10, row.flag);
        // Each row has a movie name of its own, so the rows do not share a history, while in.pat
        // is simply overwritten.
        const std::string path = dir.Write(row.movie, movie);
        dir.Write("in.pat", row.pattern);
        // Movie and pattern are named relative to the test folder, so the runs below must have
        // that folder as working directory.
        const std::vector<std::string> insert = {"insert",       row.movie,   "--start=1",
                                                 "--duration=1", "--pattern", "in.pat"};
        CliRun run = RunCli(insert, dir.File("state"), dir.Path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, About("in.pat", row.text));
        EXPECT_EQ(TempDir::Read(path), movie);

        // The command is cut out of the message between `run "` and the last `" first.`; 5 is the
        // length of the opening part. Searching for the end from the back keeps quotes inside the
        // command from cutting it short.
        const std::size_t from = run.err.find("run \"") + 5;
        const std::string command = run.err.substr(from, run.err.rfind("\" first.") - from);
        const std::string program = "plix-tindrel-cli ";
        // A search from the back that may start no later than position 0 tests for a prefix. It
        // has to hold, because the next step drops that many characters without looking at them.
        ASSERT_EQ(command.rfind(program, 0), 0u) << command;
        // With sh -c, the first word after the script becomes $0. The printed program name is thus
        // replaced by the path of the tool under test, while the shell still undoes the quoting of
        // the file name, as it would for a user who pastes the command.
        run = RunProgram("/bin/sh", {"-c", "exec \"$0\" " + command.substr(program.size()), CliPath()},
                         dir.File("state"), dir.Path());
        EXPECT_EQ(run.status, 0) << run.err;
        // The very same insert that was refused above now has to succeed, which shows that the
        // format command changed what the message said it would.
        run = RunCli(insert, dir.File("state"), dir.Path());
        EXPECT_EQ(run.status, 0) << run.err;
    }
}

TEST_F(BatchToolProcessTest, AMovieOpenElsewhereIsRefusedAtOnce)
{
    const Bytes movie = MovieOfFrames(10);
    const std::string path = dir.Write("held.pxr", movie);
    // Must stay alive, with its channel open, through all the runs below; it plays the other
    // program that has the movie open.
    FileChannels window;
    // Asserted, because without the exclusive hold the loop would be running commands on a movie
    // that is free.
    ASSERT_TRUE(window.OpenExclusive(1, path));
    // Each of these may write to the movie. The format row asks for 2 players on a 3-player movie,
    // so it would be a real change and not the case where nothing needs writing.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"insert", path, "--start=1", "--duration=1", "--hold=1:A"},
          {"undo", path},
          {"format", path, "--players=2"},
          {"recover", path, "--keep"}}) {
        // A steady clock is not moved by changes to the system time. The limit of five seconds is
        // generous for a busy machine yet exposes a tool that waits for the file to be released.
        const auto started = std::chrono::steady_clock::now();
        const CliRun run = Run(arguments);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, About(path, "File already open"));
    }
    EXPECT_EQ(TempDir::Read(path), movie);
}

TEST_F(BatchToolProcessTest, AReadOnlyMovieIsRefusedForAnOrdinaryUser)
{
    // Made before the switch, so it belongs to another user when the test runs as root.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    const Bytes movie = MovieOfFrames(10);
    const std::string path = dir.Write("locked.pxr", movie);
    // Takes the write permission from the owner as well, so the refusal does not depend on who
    // owns the file.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Root is not bound by permission bits and could write the file all the same, so the tool has
    // to run as an ordinary user. The switch comes after both chmod calls, which need the owner or
    // root.
    UnprivilegedUser user;
    // Where the switch cannot be made the test is skipped, since a result obtained without it
    // would say nothing about permissions.
    if (!user.SkipReason().empty()) GTEST_SKIP() << user.SkipReason();
    // A state folder of its own keeps this user's history apart from the one the other tests name.
    // It lies in the test folder, which was opened to everyone above.
    CliRun run = RunCli({"insert", path, "--start=1", "--duration=1", "--hold=1:A"}, dir.File("state-user"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, About(path, "Path/File access error"));
    EXPECT_EQ(TempDir::Read(path), movie);
    // Only read, it needs no more than reading.
    run = RunCli({"info", path}, dir.File("state-user"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Frames: 10\nFormat: 3-player\nSize: 94 bytes\n");
}

TEST_F(BatchToolProcessTest, ShowInfoAndFormat)
{
    Bytes movie = MovieOfFrames(3, 0x27);
    // Frame 1 holds nothing; frame 2: player 1 holds R and A, player 2 holds B; frame 3 holds everything.
    movie[kHeader] = movie[kHeader + 1] = movie[kHeader + 2] = 0xFF;
    // Counting from bit 0x01, the columns are U D L R A B C S. 0xE7 has 0x08 and 0x10 clear, so R
    // and A are shown; 0xDF in the next byte has 0x20 clear, so B is shown.
    movie[kHeader + 3] = 0xE7;
    movie[kHeader + 4] = 0xDF;
    movie[kHeader + 5] = 0xFF;
    movie[kHeader + 6] = movie[kHeader + 7] = movie[kHeader + 8] = 0x00;
    const std::string path = dir.Write("shown.pxr", movie);

    CliRun run = Run({"show", path, "--from", "2"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The frame number is right-aligned in six columns, and a dot stands for a button that is not
    // held.
    EXPECT_EQ(run.out, "     2|...RA...|.....B..|........\n     3|UDLRABCS|UDLRABCS|UDLRABCS\n");
    run = Run({"show", path, "--from=2", "--count=1"});
    EXPECT_EQ(run.out, "     2|...RA...|.....B..|........\n");
    // The largest count: from + count - 1 is past any frame number, and stops at the end.
    run = Run({"show", path, "--from=3", "--count=2147483647"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "     3|UDLRABCS|UDLRABCS|UDLRABCS\n");
    run = Run({"info", path});
    // 64 + 3 * 3 = 73.
    EXPECT_EQ(run.out, "Frames: 3\nFormat: 3-player\nSize: 73 bytes\n");

    // Only bit 0x20 of the flag changes.
    run = Run({"format", path, "--players", "2"});
    EXPECT_EQ(run.status, 0) << run.err;
    Bytes twoPlayer = movie;
    // Offset 22 holds the format flag, 0x27 with 0x20 cleared being 0x07. Comparing the whole file
    // shows that the frame data is not converted.
    twoPlayer[22] = 0x07;
    EXPECT_EQ(TempDir::Read(path), twoPlayer);
    run = Run({"show", path, "--count", "2"});
    // The same bytes are now read as two players of twelve buttons each. The third byte of a frame
    // no longer belongs to player 3 but holds the extra buttons X, Y, Z and M of both players; it
    // is 0xFF in these two frames, so all of those show as dots.
    EXPECT_EQ(run.out, "     1|............|............\n     2|...RA.......|.....B......\n");
    // Already in the format: nothing asked, nothing written.
    run = Run({"format", path, "--players", "2"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(TempDir::Read(path), twoPlayer);
    run = Run({"history", path});
    // A single step, although format ran twice: the second run changed nothing and so left nothing
    // to undo. The times are taken out because they differ from one run to the next.
    EXPECT_EQ(WithoutTimes(run.out), "0 Opened as it was\n1 2-Player format\n");
}

TEST_F(BatchToolProcessTest, PatternFilesWrittenAndPrinted)
{
    const std::string path = dir.File("made.pat");
    // With --players and --hold the command writes the file, and with the name alone it prints it.
    // The runs below use both forms on one file.
    CliRun run = Run({"pattern", path, "--players", "2", "--hold", "1:UX,2:M"});
    EXPECT_EQ(run.status, 0) << run.err;
    // U gives 0x01 in the first byte. X of player 1 and M of player 2 share the third byte and add
    // up to 0x81. The fifth byte is 0 for 2-player.
    EXPECT_EQ(TempDir::Read(path), (Bytes{'R', 'Z', 'K', '?', 0, 0x01, 0, 0x81}));
    run = Run({"pattern", path});
    // Reading the file back gives the same --hold text that made it, so neither direction loses a
    // button or its player.
    EXPECT_EQ(run.out, "Players: 2\nHold: 1:UX,2:M\nButtons: U.......X...|...........M\n");

    // A bad value writes nothing over the old file.
    run = Run({"pattern", path, "--players", "3", "--hold", "1:X"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(TempDir::Read(path), (Bytes{'R', 'Z', 'K', '?', 0, 0x01, 0, 0x81}));
    run = Run({"pattern", path, "--players", "3", "--hold", "3:S"});
    // The earlier file is replaced as a whole: the format byte turns to 1, the old bits are gone,
    // and S of player 3 is 0x80 in the third byte.
    EXPECT_EQ(TempDir::Read(path), (Bytes{'R', 'Z', 'K', '?', 1, 0, 0, 0x80}));
    run = Run({"pattern", dir.File("nowhere/made.pat"), "--players", "3", "--hold", "3:S"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, About(dir.File("nowhere/made.pat"), "Path not found"));
}

TEST_F(BatchToolProcessTest, UndoAndRedoOfTheToolsOwnChanges)
{
    const Bytes movie = MovieOfFrames(10);
    const std::string path = dir.Write("undone.pxr", movie);
    // Asserted, as are the setup steps after it, because the comparisons below would mean nothing
    // if the change had not been made.
    ASSERT_EQ(Run({"insert", path, "--start=2", "--duration=3", "--hold=1:A"}).status, 0);
    // The movie is read after each change, so undo and redo can be checked against the exact bytes
    // of every stage instead of against a computed result.
    const Bytes inserted = TempDir::Read(path);
    ASSERT_EQ(Run({"insert", path, "--start=9", "--duration=2", "--hold=2:B", "--mode=press"}).status, 0);
    const Bytes pressed = TempDir::Read(path);
    // The history names the inclusive range, so start 2 with duration 3 reads "2 to 4". The mode
    // is named for press, while the default, replace, goes unmentioned.
    EXPECT_EQ(WithoutTimes(Run({"history", path}).out),
              "0 Opened as it was\n1 Insert into frames 2 to 4\n2 Insert into frames 9 to 10, press\n");

    CliRun run = Run({"undo", path});
    EXPECT_EQ(run.out, "Undo Insert into frames 9 to 10, press\n");
    EXPECT_EQ(TempDir::Read(path), inserted);
    EXPECT_EQ(Run({"undo", path}).status, 0);
    EXPECT_EQ(TempDir::Read(path), movie);
    // Undone steps stay in the list and are marked, which is what makes the two redo runs below
    // possible. A new insert at this point would disturb them.
    EXPECT_EQ(WithoutTimes(Run({"history", path}).out),
              "0 Opened as it was\n1 Insert into frames 2 to 4 (undone)\n2 Insert into frames 9 to 10, press "
              "(undone)\n");
    // Redo goes forward from the oldest undone step, so it takes two runs to get back to the state
    // after the press.
    EXPECT_EQ(Run({"redo", path}).status, 0);
    EXPECT_EQ(Run({"redo", path}).status, 0);
    EXPECT_EQ(TempDir::Read(path), pressed);
}

TEST_F(BatchToolProcessTest, AChangeTheHistoryCannotKeepNeedsForce)
{
    const Bytes movie = MovieOfFrames(10);
    const std::string path = dir.Write("unkept.pxr", movie);
    // A file where the state folder should be: the history cannot be written.
    const std::string blocked = dir.Write("blocked", Bytes{1});
    CliRun run = RunCli({"insert", path, "--start=1", "--duration=2", "--hold=1:A"}, blocked);
    EXPECT_EQ(run.status, 1);
    // Tests for a prefix that stops after "(Error ", leaving the error's number and text open,
    // since those come from the system.
    EXPECT_EQ(FirstLine(run.err).rfind(
                  "plix-tindrel-cli: " + path + ": This change cannot be kept for undo (Error ", 0),
              0u)
        << run.err;
    // Nobody can answer the question in a batch run, so the tool prints it together with the
    // answer it took, which is no.
    EXPECT_NE(run.err.find("Change the movie anyway? No: nothing was written"), std::string::npos) << run.err;
    EXPECT_EQ(TempDir::Read(path), movie);

    // With --force the insert is made even though the history is still blocked. The state folder
    // is the same as before, so the option is the one difference between the two runs.
    run = RunCli({"insert", path, "--start=1", "--duration=2", "--hold=1:A", "--force"}, blocked);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TempDir::Read(path),
              Reference(movie, Change{1, 2, 1, {Replace(0xEF), Replace(0xFF), Replace(0xFF)}}));
}

// The bytes of a name that is not UTF-8 name that file, whatever the locale:
// decoded and encoded again, they would name the file beside it.
TEST_F(BatchToolProcessTest, AFileNameThatIsNotUtf8IsUsedAsItsBytes)
{
    const Bytes movie = MovieOfFrames(10);
    // In UTF-8 the byte 0xE9 opens a three-byte sequence, and the full stop cannot continue one.
    // The full stop also ends the hex escape in the literal, which would otherwise swallow further
    // hex digits.
    const std::string name = "r\xe9.pxr";
    // EF BF BD is U+FFFD, the replacement character that decoders put in place of a bad byte. It
    // is thus the name that a round trip through decoded text would produce.
    const std::string decoded = "r\xef\xbf\xbd.pxr";
    const std::string patternName = "p\xe9.pat";
    // One locale decodes file names as UTF-8 and the other does not, so a conversion in either of
    // them would show up.
    for (const char* locale : {"C.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        const std::string path = dir.Write(name, movie);
        // Lies where a wrongly converted name would lead. Without it, a mistake would appear just
        // as a missing file; with it, a change to the wrong movie is caught too. The decoy pattern
        // on the next line holds another button than the one written below, so reading it would
        // give 0xFE instead of 0xDF.
        const std::string decoy = dir.Write(decoded, movie);
        dir.Write("p\xef\xbf\xbd.pat", Bytes{'R', 'Z', 'K', '?', 1, 0x01, 0, 0});
        // The shell sets LC_ALL for the tool alone, and "$@" hands on each argument as the bytes
        // it came with. LC_ALL overrides the other locale variables, so the caller's settings do
        // not matter.
        const auto run = [&](std::vector<std::string> arguments) {
            arguments.insert(arguments.begin(),
                             {"-c", std::string("LC_ALL=") + locale + " exec \"$0\" \"$@\"", CliPath()});
            return RunProgram("/bin/sh", arguments, dir.File("state"), dir.Path());
        };

        CliRun done = run({"pattern", patternName, "--players", "3", "--hold", "1:B"});
        EXPECT_EQ(done.status, 0) << done.err;
        // The given name is relative, so the file has to appear in the test folder under exactly
        // these bytes. B is 0x20, and bits are set for held in a pattern.
        EXPECT_EQ(TempDir::Read(dir.File(patternName)), (Bytes{'R', 'Z', 'K', '?', 1, 0x20, 0, 0}));
        done = run({"insert", name, "--start=1", "--duration=1", "--pattern", patternName});
        EXPECT_EQ(done.status, 0) << done.err;
        EXPECT_EQ(TempDir::Read(path),
                  Reference(movie, Change{1, 1, 1, {Replace(0xDF), Replace(0xFF), Replace(0xFF)}}));
        // The neighbour with the replacement character in its name must not have been touched by
        // the insert.
        EXPECT_EQ(TempDir::Read(decoy), movie);
        done = run({"history", name});
        EXPECT_EQ(WithoutTimes(done.out), "0 Opened as it was\n1 Insert into frames 1 to 1\n");
        // Messages name the file as given, relative and all.
        done = run({"redo", name});
        EXPECT_EQ(done.err, About(name, "Nothing to redo"));
        // Quoted back as given.
        done = run({"info", name, name});
        EXPECT_EQ(FirstLine(done.err), "plix-tindrel-cli: info: unexpected argument \"" + name + "\"");
        ::unlink(dir.File(patternName).c_str());
    }
}

TEST_F(BatchToolProcessTest, HelpAndVersion)
{
    struct Row {
        std::vector<std::string> arguments;
        std::string firstLine;
    };
    // The version row joins two string literals, so PLIX_TEST_VERSION has to be defined as a
    // quoted string when this is compiled.
    const Row rows[] = {
        {{"--help"}, "Usage: plix-tindrel-cli COMMAND [ARGUMENTS]"},
        {{"-h"}, "Usage: plix-tindrel-cli COMMAND [ARGUMENTS]"},
        {{"--version"}, "plix-tindrel-cli " PLIX_TEST_VERSION},
        {{"insert", "--help"}, "Usage: plix-tindrel-cli insert MOVIE --start N --duration N"},
        {{"recover", "--help"}, "Usage: plix-tindrel-cli recover MOVIE --restore|--keep"},
    };
    for (const Row& row : rows) {
        const CliRun run = Run(row.arguments);
        EXPECT_EQ(run.status, 0);
        // Help that was asked for is a result: it goes to standard output with status 0, unlike
        // the usage printed after an error, which goes to standard error with status 2.
        EXPECT_EQ(FirstLine(run.out), row.firstLine);
        EXPECT_EQ(run.err, "");
    }
}

// The parser's own complaints read as the tool's usage errors do: the program,
// the command, lower case, the option as typed in double quotes, no full stop;
// at the tool's level the two lines of its usage, as a command gives its own.
TEST_F(BatchToolProcessTest, TheOptionParsersComplaintsReadAsTheToolsOwn)
{
    const std::string toolUsage =
        "Usage: plix-tindrel-cli COMMAND [ARGUMENTS]\n"
        "Try \"plix-tindrel-cli --help\".\n";
    const std::string showUsage =
        "Usage: plix-tindrel-cli show MOVIE [--from N] [--count N] [--players LIST]\n"
        "       [--json]\n"
        "Try \"plix-tindrel-cli show --help\".\n";
    const std::string infoUsage =
        "Usage: plix-tindrel-cli info MOVIE [--json]\n"
        "Try \"plix-tindrel-cli info --help\".\n";
    struct Row {
        std::vector<std::string> arguments;
        std::string err;
    };
    // m.pxr is never created; status 2 instead of 1 shows that the options are judged before the
    // file is looked for. Before the command, "-hx" is a run of short options, so the complaint is
    // about "-x", while after it "-vers" and "-count" are long options with one dash. A value is
    // cut from the name in "--frob=3", but "--=3" has no name to keep and is quoted whole.
    const Row rows[] = {
        {{"--vers"}, "plix-tindrel-cli: unknown option \"--vers\"\n" + toolUsage},
        {{"-x", "info"}, "plix-tindrel-cli: unknown option \"-x\"\n" + toolUsage},
        {{"-hx"}, "plix-tindrel-cli: unknown option \"-x\"\n" + toolUsage},
        {{"--help=1"}, "plix-tindrel-cli: unexpected value after \"--help\"\n" + toolUsage},
        {{"show", "m.pxr", "--vers"}, "plix-tindrel-cli: show: unknown option \"--vers\"\n" + showUsage},
        {{"show", "m.pxr", "-vers"}, "plix-tindrel-cli: show: unknown option \"-vers\"\n" + showUsage},
        {{"show", "m.pxr", "--frob=3"}, "plix-tindrel-cli: show: unknown option \"--frob\"\n" + showUsage},
        {{"show", "m.pxr", "--=3"}, "plix-tindrel-cli: show: unknown option \"--=3\"\n" + showUsage},
        // The first of several.
        {{"show", "m.pxr", "--a", "--b"}, "plix-tindrel-cli: show: unknown option \"--a\"\n" + showUsage},
        {{"show", "m.pxr", "--count"},
         "plix-tindrel-cli: show: missing value after \"--count\"\n" + showUsage},
        {{"show", "m.pxr", "-count"}, "plix-tindrel-cli: show: missing value after \"-count\"\n" + showUsage},
        {{"info", "m.pxr", "--json=yes"},
         "plix-tindrel-cli: info: unexpected value after \"--json\"\n" + infoUsage},
        // After "--" a word is a file name, however it looks.
        {{"info", "m.pxr", "--", "--frob"},
         "plix-tindrel-cli: info: unexpected argument \"--frob\"\n" + infoUsage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.back());
        const CliRun run = Run(row.arguments);
        EXPECT_EQ(run.status, 2);
        // The whole text is compared, so a message printed twice or a line added by the parser
        // itself would fail here.
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.out, "");
    }
}

// Every help text fits a terminal of 80 columns, whichever way it is asked for.
TEST_F(BatchToolProcessTest, NoHelpLineIsWiderThanEightyColumns)
{
    // The general help has two spellings, and the loop adds both spellings for each command.
    // Taking the names from the command table means that a new command is checked without a change
    // here.
    std::vector<std::vector<std::string>> asked = {{"--help"}, {"help"}};
    for (const Subcommand& command : Subcommands()) {
        asked.push_back({command.name, "--help"});
        asked.push_back({"help", command.name});
    }
    for (const std::vector<std::string>& arguments : asked) {
        const CliRun run = Run(arguments);
        ASSERT_EQ(run.status, 0) << arguments.front();
        ASSERT_NE(run.out, "");
        std::size_t lineNumber = 0;
        // at is the start of a line and end its newline, so end - at is the width without the
        // newline. The loop stops once at has moved past the final newline to the size of the
        // text.
        for (std::size_t at = 0; at < run.out.size(); ++lineNumber) {
            const std::size_t end = run.out.find('\n', at);
            // Has to leave the test at once: with npos, at would wrap round to 0 below and the
            // loop would start over for ever.
            ASSERT_NE(end, std::string::npos) << "the last line has no newline";
            EXPECT_LE(end - at, 80u) << arguments.front() << " " << arguments.back() << ", line "
                                     << lineNumber + 1 << ": " << run.out.substr(at, end - at);
            at = end + 1;
        }
    }
}

// Qt wraps the options' descriptions to 79 columns; a line break written into
// one breaks it mid-phrase, leaving a short line whose next word would have
// fitted on it.
TEST_F(BatchToolProcessTest, OptionDescriptionsBreakOnlyWhereTheNextWordWouldNotFit)
{
    constexpr std::size_t kQtWidth = 79;
    for (const Subcommand& command : Subcommands()) {
        SCOPED_TRACE(command.name);
        const std::string help = Run({command.name, "--help"}).out;
        const std::size_t options = help.find("\nOptions:\n");
        ASSERT_NE(options, std::string::npos);
        // 10 is the length of "\nOptions:\n", so reading starts with the first line below the
        // heading.
        std::istringstream lines(help.substr(options + 10));
        // Empty at the start and after a blank line, in both cases meaning that there is no line
        // above to which a word could have been moved.
        std::string previous;
        // previous is set in the loop's last part, so it also moves on when continue skips a line.
        // An option's first line has to become previous for the check of the line that follows it.
        for (std::string line; std::getline(lines, line); previous = line) {
            // A further line of a description is indented past the options' names.
            if (previous.empty() || line.compare(0, 4, "    ") != 0) continue;
            const std::size_t word = line.find_first_not_of(' ');
            // The length of the line's first word, which runs to the next blank or, if it is the
            // only word, to the end of the line.
            const std::size_t wordLength =
                line.find(' ', word) == std::string::npos ? line.size() - word : line.find(' ', word) - word;
            // The 1 is the blank that would have joined them. After a line of 70 characters, a
            // word of 8 would have fitted, 70 + 1 + 8 = 79, so the break counts as wrong; a word
            // of 9 makes 80 and the break is right.
            EXPECT_GT(previous.size() + 1 + wordLength, kQtWidth) << previous << "\n" << line;
        }
    }
}

// "--" ends a command's options, so a file whose name starts with "-" is named.
TEST_F(BatchToolProcessTest, AfterTwoDashesAWordIsAFileName)
{
    dir.Write("-run.pxr", MovieOfFrames(10));
    // The name has to be given relative to the test folder, since a full path would not begin with
    // a dash and would prove nothing.
    CliRun run = RunCli({"info", "--", "-run.pxr"}, dir.File("state"), dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Frames: 10\nFormat: 3-player\nSize: 94 bytes\n");
    // The first "--" ends the tool's own options and the second those of info, so "info" is still
    // taken as the command.
    run = RunCli({"--", "info", "--", "-run.pxr"}, dir.File("state"), dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    // Without the dashes the same word is read as options and refused as a usage error, even
    // though the file exists.
    run = RunCli({"info", "-run.pxr"}, dir.File("state"), dir.Path());
    EXPECT_EQ(run.status, 2);
}

// Where the undo histories live, as the man page's ENVIRONMENT says.
TEST_F(BatchToolProcessTest, TheHistoryFolderFollowsXdgStateHomeThenHome)
{
    struct Row {
        const char* name;
        std::string setting;  // shell words run before the tool
        std::string folder;   // where the histories must be
    };
    const std::string home = dir.File("home");
    // An empty or a relative XDG_STATE_HOME counts as if it were not set, so those rows expect the
    // folder under HOME.
    const Row rows[] = {
        {"XDG_STATE_HOME", "XDG_STATE_HOME=" + dir.File("xdg"), dir.File("xdg/plix-tindrel")},
        {"unset", "unset XDG_STATE_HOME", home + "/.local/state/plix-tindrel"},
        {"empty", "XDG_STATE_HOME=", home + "/.local/state/plix-tindrel"},
        {"relative", "XDG_STATE_HOME=xdg", home + "/.local/state/plix-tindrel"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Three rows expect the same folder under home. If it were left from the row before, the
        // check that it exists would pass without the tool having made it.
        std::filesystem::remove_all(home);
        std::filesystem::remove_all(dir.File("xdg"));
        const std::string path = dir.Write("kept.pxr", MovieOfFrames(10));
        // The shell changes the environment after it has been started with the test's state
        // folder, so the row's setting is what the tool sees. Exporting a name that is unset gives
        // it no value, so the "unset" row stays unset.
        const auto run = [&](std::vector<std::string> arguments) {
            arguments.insert(arguments.begin(),
                             {"-c",
                              "HOME=" + home + "; " + row.setting +
                                  "; export HOME XDG_STATE_HOME 2>/dev/null; exec \"$0\" \"$@\"",
                              CliPath()});
            return RunProgram("/bin/sh", arguments, dir.File("state"), dir.Path());
        };
        EXPECT_EQ(run({"insert", path, "--start=1", "--duration=1", "--hold=1:A"}).status, 0);
        // A second process finds the step again, so reading uses the same folder as writing.
        EXPECT_EQ(WithoutTimes(run({"history", path}).out),
                  "0 Opened as it was\n1 Insert into frames 1 to 1\n");
        EXPECT_TRUE(std::filesystem::is_directory(row.folder));
        // The state folder passed to RunProgram must stay unused, or the row's setting would not
        // have been the one that counted.
        EXPECT_FALSE(std::filesystem::exists(dir.File("state")));
    }
}

// The long options a command's --help lists under "Options:", but --help.
std::vector<std::string> ListedOptions(const std::string& help)
{
    std::vector<std::string> options;
    // at stands on the newline before the heading. Help without that heading gives an empty list,
    // which the caller treats as an error for most commands.
    std::size_t at = help.find("\nOptions:\n");
    if (at == std::string::npos) return options;
    // Starts on the line below the heading and goes on while lines begin with two blanks. If the
    // text ends without a newline, npos + 1 wraps to 0, and the loop ends there because help does
    // not begin with blanks.
    for (at = help.find('\n', at + 1) + 1; at < help.size() && help.compare(at, 2, "  ") == 0;
         at = help.find('\n', at) + 1) {
        // A description's further lines start with more blanks.
        if (help[at + 2] != '-') continue;
        // Looking for two dashes steps over a short form listed first, as in "-h, --help".
        const std::size_t start = help.find("--", at);
        // The search starts behind the two dashes and stops at the first character that cannot be
        // in a name, so a value's placeholder after the option is left out.
        const std::size_t end = help.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", start + 2);
        const std::string option = help.substr(start, end - start);
        // The usage lines are not expected to mention --help, so keeping it would make the
        // callers' checks fail.
        if (option != "--help") options.push_back(option);
    }
    return options;
}

// Whether `text` names `option` as a word of its own ("--to" is not in "--total").
bool Names(const std::string& text, const std::string& option)
{
    // A hit inside a longer option does not settle the matter, so the search goes on from the next
    // character: in "--total N --to N" the second hit for "--to" is the one that counts.
    for (std::size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
        const std::size_t after = at + option.size();
        // The end of the text also ends a word, and testing it first keeps text[after] within the
        // string. The cast is needed because islower is undefined for negative values other than
        // EOF.
        if (after == text.size() ||
            !(std::islower(static_cast<unsigned char>(text[after])) || text[after] == '-'))
            return true;
    }
    return false;
}

// The usage lines at the top of a command's --help ("Usage: ..." and the lines that go on from it).
std::string UsageLines(const std::string& help)
{
    std::size_t end = help.find('\n');
    while (end != std::string::npos && help.compare(end + 1, 2, "  ") == 0) end = help.find('\n', end + 1);
    // end is the newline of the last line that belongs to the usage, and is not included. If there
    // was no newline at all, it is npos and the whole text is returned.
    return help.substr(0, end);
}

// The tool's usage and each command's own usage line list every option of
// the command, as its --help does (a command without lines of its own in
// the tool's usage is on the row before).
TEST_F(BatchToolProcessTest, TheUsageNamesEveryOptionEachCommandTakes)
{
    // Lives outside the loop on purpose: a command whose usage is empty is checked against the row
    // of the command before it, so the order of the table matters.
    std::string row;
    for (const Subcommand& command : Subcommands()) {
        SCOPED_TRACE(command.name);
        if (*command.usage != '\0') row = command.usage;
        const CliRun own = Run({command.name, "--help"});
        ASSERT_EQ(own.status, 0);
        const std::string usage = UsageLines(own.out);
        const std::vector<std::string> options = ListedOptions(own.out);
        for (const std::string& option : options)
            EXPECT_TRUE(Names(usage, option)) << option << " not in " << usage;
        // Only these take nothing but their arguments.
        const std::string name = command.name;
        // With an empty list both loops would pass without checking anything. This makes sure that
        // ListedOptions really found the options of the other commands.
        if (name != "help" && name != "bookmark" && name != "unbookmark") {
            EXPECT_FALSE(options.empty()) << own.out;
        }
        for (const std::string& option : options)
            EXPECT_TRUE(Names(row, option)) << option << " not in " << row;
    }
}

// help COMMAND is the command's own --help, for every row of the table.
TEST_F(BatchToolProcessTest, HelpPrintsACommandsHelpOrTheUsage)
{
    for (const Subcommand& command : Subcommands()) {
        SCOPED_TRACE(command.name);
        const CliRun own = Run({command.name, "--help"});
        ASSERT_EQ(own.status, 0);
        // The blank after the name keeps a longer command name that starts the same way from
        // matching. Checking the heading first also rules out two outputs that are equal but
        // belong to another command.
        ASSERT_EQ(own.out.rfind(std::string("Usage: plix-tindrel-cli ") + command.name + ' ', 0), 0u);
        const CliRun run = Run({"help", command.name});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, own.out);
        EXPECT_EQ(run.err, "");
    }
    const CliRun usage = Run({"help"});
    EXPECT_EQ(usage.status, 0);
    EXPECT_EQ(usage.out, Run({"--help"}).out);
    // The command's row in the tool's usage begins on a new line with two blanks, so a mention of
    // help within other text does not count.
    EXPECT_NE(usage.out.find("\n  help [COMMAND] "), std::string::npos) << usage.out;
    EXPECT_EQ(usage.err, "");

    // An empty firstErrorLine marks a row that has to succeed and print help's own usage.
    struct Row {
        std::vector<std::string> arguments;
        std::string firstErrorLine;
    };
    // In "help --help info" the option wins over the word after it: the help shown is that of
    // help, not of info.
    const Row rows[] = {
        {{"help", "frob"}, "plix-tindrel-cli: help: unknown command \"frob\""},
        {{"help", "--help", "info"}, ""},
        {{"help", "info", "show"}, "plix-tindrel-cli: help: unexpected argument \"show\""},
        {{"help", "--frob"}, "plix-tindrel-cli: help: unknown option \"--frob\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.back());
        const CliRun run = Run(row.arguments);
        if (row.firstErrorLine.empty()) {
            // --help is help's own.
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(FirstLine(run.out), "Usage: plix-tindrel-cli help [COMMAND]");
            continue;
        }
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(FirstLine(run.err), row.firstErrorLine);
        // After the message comes the usage of help itself, even when the unknown word was meant
        // as the name of another command.
        EXPECT_NE(run.err.find("Usage: plix-tindrel-cli help [COMMAND]\n"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace plix::testing
