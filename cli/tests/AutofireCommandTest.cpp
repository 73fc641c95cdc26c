// autofire as a real process: the movie's bytes against the plain
// reference, the one step it keeps with its undo and redo, and what it refuses.
#include "cli/tests/CliProcess.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/ReferenceAutofire.h"
#include "tests/support/SameBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plix::testing {
namespace {

// The tests rely on 30 being the movie's length: the refused range 29 to 31 runs one frame past
// it.
constexpr std::int64_t kFrames = 30;

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// A movie whose bits vary from frame to frame, so a bit written where it should not be shows.
Bytes VariedMovie(std::uint8_t flag = 0x27, std::int64_t frames = kFrames)
{
    Bytes movie = MovieOfFrames(frames, flag);
    // The first 64 bytes stay as MovieOfFrames made them. From there on the values are taken
    // modulo 256: byte 64 gets 64 * 37 + 11 = 2379, stored as 75, and byte 65 gets 112. As 37 is
    // odd, the values repeat only after 256 bytes.
    for (std::size_t at = 64; at < movie.size(); ++at) movie[at] = static_cast<std::uint8_t>(at * 37 + 11);
    return movie;
}

// Gives each test its own folder, which holds both the movies and the tool's state, so histories
// of different tests do not mix. Each Run starts the tool anew, so undo and redo have only what
// earlier runs left on disk to work from.
class AutofireToolTest : public ::testing::Test {
protected:
    CliRun Run(const std::vector<std::string>& arguments) { return RunCli(arguments, dir.File("state")); }

    TempDir dir;
};

// One pattern told three times: as command options, as input of the reference and as the words
// expected in the history. The three must be kept in step by hand, as nothing derives one from
// another.
struct AutofireCase {
    const char* name;
    std::vector<std::string> options;  // after the movie
    // In order: frames held, frames released, whether it starts held, the record's byte counted
    // from 0, and the button's mask. S of player 3 held 2, released 3 and starting released is {2,
    // 3, false, 2, 0x80}.
    AutofireReference pattern;
    // Both inclusive, so last is start + duration - 1: 4 + 20 - 1 = 23.
    std::int64_t first, last;
    const char* words;              // the step's description
    std::int64_t frames = kFrames;  // the movie's
};

// GoogleTest finds this through the type's namespace and prints the name in a failure instead of
// the raw bytes.
void PrintTo(const AutofireCase& c, std::ostream* out)
{
    *out << c.name;
}

class AutofirePatternToolTest : public AutofireToolTest,
                                public ::testing::WithParamInterface<AutofireCase> {};

// Runs autofire, then history, undo and redo on the same file, each as its own process. In
// StartingReleased, frames 4 to 6 are released and 7 and 8 held, a cycle of 5 that fits four times
// into frames 4 to 23.
TEST_P(AutofirePatternToolTest, WritesThePatternIntoTheButtonsBitAsOneStep)
{
    const AutofireCase& c = GetParam();
    const Bytes before = VariedMovie(0x27, c.frames);
    const std::string path = dir.Write("fired.pxr", before);
    std::vector<std::string> command = {"autofire", path};
    command.insert(command.end(), c.options.begin(), c.options.end());

    CliRun run = Run(command);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    const Bytes after = ReferenceAutofired(before, c.pattern, c.first, c.first, c.last);
    // Comparing the whole file also shows that the header, the other buttons and the frames
    // outside the range kept their bytes.
    EXPECT_TRUE(SameBytes(TempDir::Read(path), after));
    // The whole list is compared, so a second step made by the same run would fail here.
    EXPECT_EQ(WithoutTimes(Run({"history", path}).out),
              std::string("0 Opened as it was\n1 ") + c.words + "\n");

    run = Run({"undo", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string("Undo ") + c.words + "\n");
    // Undo must bring back the varied old bits, not just clear the button.
    EXPECT_TRUE(SameBytes(TempDir::Read(path), before));
    run = Run({"redo", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(SameBytes(TempDir::Read(path), after));
}

// A of player 1 is byte 1, bit 4; S of player 3 byte 3, bit 7; Up of player 2 byte 2, bit 0.
INSTANTIATE_TEST_SUITE_P(
    Patterns, AutofirePatternToolTest,
    ::testing::Values(AutofireCase{"EveryOtherFrame",
                                   {"--start", "1", "--duration", "30", "--button", "1:A", "--held", "1",
                                    "--released", "1"},
                                   {1, 1, true, 0, 0x10},
                                   1,
                                   30,
                                   "Autofire A of player 1 in frames 1 to 30: 1 held, 1 released"},
                      AutofireCase{"StartingReleased",
                                   {"--start", "4", "--duration", "20", "--button", "3:S", "--held", "2",
                                    "--released", "3", "--start-released"},
                                   {2, 3, false, 2, 0x80},
                                   4,
                                   23,
                                   "Autofire S of player 3 in frames 4 to 23: 3 released, 2 held"},
                      AutofireCase{"LongerHeldThanReleased",
                                   {"--start", "2", "--duration", "29", "--button", "2:U", "--held", "5",
                                    "--released", "2"},
                                   {5, 2, true, 1, 0x01},
                                   2,
                                   30,
                                   "Autofire ^ of player 2 in frames 2 to 30: 5 held, 2 released"},
                      AutofireCase{"TheLongestPattern",
                                   {"--start", "7", "--duration", "3", "--button", "1:A", "--held", "999",
                                    "--released", "999"},
                                   {999, 999, true, 0, 0x10},
                                   7,
                                   9,
                                   "Autofire A of player 1 in frames 7 to 9: 999 held, 999 released"},
                      // Eight masked writes in one step, kept in the history and read back by the next runs.
                      AutofireCase{"AStepOfManyParts",
                                   {"--start", "5", "--duration", "2990", "--button", "2:B", "--held", "40",
                                    "--released", "7"},
                                   {40, 7, true, 1, 0x20},
                                   5,
                                   2994,
                                   "Autofire B of player 2 in frames 5 to 2994: 40 held, 7 released",
                                   3000}),
    [](const auto& info) { return std::string(info.param.name); });

// Splits failures by exit status: 2 when the options cannot be right, 1 when they are well formed
// but the frames are not in the movie.
TEST_F(AutofireToolTest, BadOptionsAreUsageErrorsAndRangesOutsideTheMovieAreRefused)
{
    struct Row {
        std::vector<std::string> options;
        int status;
        std::string message;  // the first line of standard error
    };
    const std::string usage = "plix-tindrel-cli: autofire: ";
    const Row rows[] = {
        {{"--start", "1", "--duration", "2", "--held", "1", "--released", "1"},
         2,
         usage + "--button is missing"},
        {{"--start", "1", "--duration", "2", "--button", "1:AB", "--held", "1", "--released", "1"},
         2,
         usage + "--button: \"1:AB\" does not name one button"},
        {{"--start", "1", "--duration", "2", "--button", "4:A", "--held", "1", "--released", "1"},
         2,
         usage + "--button: \"4:A\" is not a player 1-3, a colon and button letters"},
        {{"--start", "1", "--duration", "2", "--button", "1:X", "--held", "1", "--released", "1"},
         2,
         usage + "--button: the 3-player format has no button X"},
        {{"--start", "1", "--duration", "2", "--button", "1:A", "--released", "1"},
         2,
         usage + "--held is missing"},
        {{"--start", "1", "--duration", "2", "--button", "1:A", "--held", "0", "--released", "1"},
         2,
         usage + "--held: \"0\" is not a positive whole number"},
        {{"--start", "1", "--duration", "2", "--button", "1:A", "--held", "1", "--released", "1000"},
         2,
         usage + "--released: \"1000\" is more than 999"},
        {{"--start", "0", "--duration", "2", "--button", "1:A", "--held", "1", "--released", "1"},
         2,
         usage + "--start: \"0\" is not a frame number"},
        {{"--start", "29", "--duration", "3", "--button", "1:A", "--held", "1", "--released", "1"},
         1,
         "Frames 29 to 31 are not in the movie, which has 30 frames."},
    };
    const Bytes movie = VariedMovie();
    const std::string path = dir.Write("fired.pxr", movie);
    const std::string named = "plix-tindrel-cli: " + path + ": ";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        std::vector<std::string> command = {"autofire", path};
        command.insert(command.end(), row.options.begin(), row.options.end());
        const CliRun run = Run(command);
        EXPECT_EQ(run.status, row.status);
        // Usage errors name the command, while a refused range names the movie's path. Only the
        // first line is compared, as a usage error goes on with more text.
        EXPECT_EQ(FirstLine(run.err), (row.status == 1 ? named : "") + row.message);
        EXPECT_EQ(run.out, "");
    }
    // Checked once after all rows, so a write by whichever row shows. Row 0 alone in the history
    // means no step was kept either.
    EXPECT_EQ(TempDir::Read(path), movie);
    EXPECT_EQ(Run({"history", path}).out, "0 Opened as it was\n");

    // The 2-player format has X of player 1 and no player 3.
    const std::string twoPlayer = dir.Write("two.pxr", VariedMovie(0x07));
    CliRun run = Run({"autofire", twoPlayer, "--start", "1", "--duration", "2", "--button", "3:A", "--held",
                      "1", "--released", "1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(FirstLine(run.err), usage + "--button: the 2-player format has no player 3");
    run = Run({"autofire", twoPlayer, "--start", "1", "--duration", "2", "--button", "1:X", "--held", "1",
               "--released", "1"});
    // The same --button 1:X was refused for the 3-player movie above, so the letters allowed
    // depend on the movie's format.
    EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace plix::testing
