// find and diff run as real processes: what they print, their exit status,
// and that they only read.
#include "cli/tests/CliProcess.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <span>
#include <sstream>

namespace plix::testing {
namespace {

// Writes small movies byte by byte, runs find and diff on them as processes, and compares output,
// message and exit status. A movie here is a 64-byte header followed by 3-byte records, one per
// frame. Tables of cases go through two fixture helpers, one for runs that print a result and one
// for runs that fail with status 2. Larger tests work out the expected text from what show prints
// for the same movie, so find and diff are held to show's reading of the records.
constexpr std::size_t kHeader = 64;

// A movie of these records (3 bytes each); `shortLast` leaves the last one 2 bytes.
Bytes MovieOf(const std::vector<RecordBytes>& records, bool threePlayer, bool shortLast = false)
{
    // With 0 frames this gives the header alone, its format set by the second argument, and the
    // records are added after it.
    Bytes movie = MovieOfFrames(0, threePlayer ? 0x27 : 0x07);
    for (const RecordBytes& record : records) movie.insert(movie.end(), record.begin(), record.end());
    // Drops one byte of the last record. It needs at least one record, or the header would be cut
    // instead.
    if (shortLast) movie.pop_back();
    return movie;
}

// The output find is expected to give: {1, 2, 4} becomes "1\n2\n4\n", and no frames give an empty
// string.
std::string Lines(const std::vector<int>& frames)
{
    std::string text;
    for (int frame : frames) text += std::to_string(frame) + "\n";
    return text;
}

// A run that prints `out` on standard output, nothing on standard error, and ends with `status`.
struct PrintsCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string out;
    // For find, 0 means a frame matched and 1 that none did; for diff, 0 means no difference in
    // the frames asked about and 1 that there is one.
    int status;
};

// A run that fails with status 2, printing nothing, its message's first line `firstLine`.
struct TroubleCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string firstLine;
};

class FindAndDiffProcessTest : public ::testing::Test {
protected:
    // The state folder is only named here and not created, so a test can check afterwards that the
    // run did not make it.
    CliRun Run(const std::vector<std::string>& arguments) { return RunCli(arguments, dir.File("state")); }

    void ExpectPrints(std::span<const PrintsCase> cases)
    {
        for (const PrintsCase& row : cases) {
            const CliRun run = Run(row.arguments);
            EXPECT_EQ(run.status, row.status) << row.name << "\n" << run.err;
            EXPECT_EQ(run.out, row.out) << row.name;
            EXPECT_EQ(run.err, "") << row.name;
        }
    }

    void ExpectTrouble(std::span<const TroubleCase> cases)
    {
        for (const TroubleCase& row : cases) {
            const CliRun run = Run(row.arguments);
            EXPECT_EQ(run.status, 2) << row.name;
            EXPECT_EQ(run.out, "") << row.name;
            // Only the first line is compared, so further lines may follow it. A message without a
            // line break is compared whole, as substr then takes everything.
            EXPECT_EQ(run.err.substr(0, run.err.find('\n')), row.firstLine) << row.name;
        }
    }

    TempDir dir;
};

TEST_F(FindAndDiffProcessTest, FindPrintsTheFramesOfEachKind)
{
    // A cleared bit is a held button, so a record of 0xFF bytes holds nothing and 0xEF, with bit 4
    // cleared, holds one.
    constexpr RecordBytes none{0xFF, 0xFF, 0xFF};
    constexpr RecordBytes a{0xEF, 0xFF, 0xFF};    // player 1 holds A
    constexpr RecordBytes aX{0xEF, 0xFF, 0xFE};   // and, 2-player, player 1 holds X
    constexpr RecordBytes p2M{0xFF, 0xFF, 0x7F};  // 2-player: player 2 holds M
    // A is held in frames 1, 2 and 4. Released means not held, so it matches 3, 5 and 6, while let
    // go needs the frame before to hold A and matches only 3 and 5.
    const std::string three = dir.Write("three.pxr", MovieOf({a, a, none, a, none, none}, true));
    const std::string two = dir.Write("two.pxr", MovieOf({none, aX, p2M, aX, aX}, false));
    const PrintsCase cases[] = {
        {"held from frame 1", {"find", three, "--held", "1:A"}, Lines({1, 2, 4}), 0},
        {"released", {"find", three, "--released", "1:A"}, Lines({3, 5, 6}), 0},
        {"frame 1 is never pressed", {"find", three, "--pressed", "1:A"}, Lines({4}), 0},
        {"let go", {"find", three, "--let-go", "1:A"}, Lines({3, 5}), 0},
        {"changed", {"find", three, "--changed"}, Lines({3, 4, 5}), 0},
        {"from a frame on", {"find", three, "--held", "1:A", "--from", "2"}, Lines({2, 4}), 0},
        {"at most count", {"find", three, "--released", "1:A", "--count", "2"}, Lines({3, 5}), 0},
        {"none found", {"find", three, "--held", "2:A"}, "", 1},
        {"none from --from on", {"find", three, "--pressed", "1:A", "--from", "5"}, "", 1},
        {"2-player X", {"find", two, "--pressed", "1:X"}, Lines({2, 4}), 0},
        {"2-player M of player 2", {"find", two, "--held", "2:M"}, Lines({3}), 0},
        {"2-player changed", {"find", two, "--changed"}, Lines({2, 3, 4}), 0},
    };
    ExpectPrints(cases);
    // It only reads: not even a state folder appears.
    EXPECT_FALSE(std::filesystem::exists(dir.File("state")));
}

// A movie longer than one read, its last record short: every kind agrees
// with what show prints.
TEST_F(FindAndDiffProcessTest, FindAgreesWithShowOverALongMovie)
{
    // The fixed seed gives the same movie on every run, so a failure can be repeated.
    std::mt19937 random(5);
    std::vector<RecordBytes> records(1'500'000, RecordBytes{0xFF, 0xFF, 0xFF});
    for (std::size_t frame = 1; frame < records.size(); ++frame) {
        // Each frame starts as a copy of the one before, and about one in four then has a single
        // bit flipped. Buttons so stay held or released over several frames, which gives held,
        // pressed and let go different answers.
        records[frame] = records[frame - 1];
        if (random() % 4 == 0)
            records[frame][random() % 3] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    }
    const std::string path = dir.Write("long.pxr", MovieOf(records, false, true));
    const CliRun shown = Run({"show", path});
    ASSERT_EQ(shown.status, 0) << shown.err;
    std::vector<std::string> fields;  // 0-based by frame: "UD..........|............"
    std::istringstream lines(shown.out);
    // Cuts off the frame number and the first bar, since the number differs on every line and
    // would make all neighbouring frames look changed.
    for (std::string line; std::getline(lines, line);) fields.push_back(line.substr(line.find('|') + 1));
    // The loops below index these fields by frame, so the test stops here when show printed
    // another number of lines.
    ASSERT_EQ(fields.size(), records.size());
    // Player 2's X is column 13 + 8: past player 1's twelve letters and the bar.
    const std::size_t column = 13 + 8;
    struct Case {
        const char* option;
        // Set for the kinds that are about a change between two frames.
        bool comparesWithBefore;  // frame 1 then never matches
        bool (*matches)(bool before, bool now);
    };
    const Case cases[] = {
        {"--held", false, [](bool, bool now) { return now; }},
        {"--pressed", true, [](bool before, bool now) { return !before && now; }},
        {"--let-go", true, [](bool before, bool now) { return before && !now; }},
    };
    for (const Case& row : cases) {
        std::string expected;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const bool now = fields[i][column] != '.';
            // Frame 1 has no frame before it, so a button already held there counts as held but
            // not as pressed.
            if (i == 0 && row.comparesWithBefore) continue;
            const bool before = i > 0 && fields[i - 1][column] != '.';
            if (row.matches(before, now)) expected += std::to_string(i + 1) + "\n";
        }
        const CliRun run = Run({"find", path, row.option, "2:X"});
        EXPECT_EQ(run.status, 0) << row.option << "\n" << run.err;
        // Compared as a bool so that a failure prints two sizes and not megabytes of frame
        // numbers.
        EXPECT_TRUE(run.out == expected)
            << row.option << ": " << run.out.size() << " bytes, not " << expected.size();
    }
    // The same rule for whole frames: a frame counts when any button of either player differs from
    // the frame before, so the loop starts at the second.
    std::string changed;
    for (std::size_t i = 1; i < fields.size(); ++i)
        if (fields[i] != fields[i - 1]) changed += std::to_string(i + 1) + "\n";
    const CliRun run = Run({"find", path, "--changed"});
    EXPECT_TRUE(run.out == changed) << run.out.size() << " bytes, not " << changed.size();
    // The short last record's missing byte reads as 0: player 2's X, Y, Z and M held.
    EXPECT_EQ(fields.back().substr(column, 4), "XYZM");
}

TEST_F(FindAndDiffProcessTest, FindRefusesBadUsageAndTroubleWithStatus2)
{
    // One 3-player frame is enough for these cases: the format has no button X, and --from 2 is
    // already past the end.
    const std::string three = dir.Write("three.pxr", MovieOf({{0xFF, 0xFF, 0xFF}}, true));
    const std::string usage = "plix-tindrel-cli: find: ";
    const TroubleCase cases[] = {
        {"no kind",
         {"find", three},
         usage + "give one of --held, --released, --pressed, --let-go, --changed and --note"},
        {"two kinds",
         {"find", three, "--changed", "--held", "1:A"},
         usage + "give one of --held, --released, --pressed, --let-go, --changed and --note"},
        {"two buttons",
         {"find", three, "--held", "1:AB"},
         usage + "--held: \"1:AB\" does not name one button"},
        {"no button",
         {"find", three, "--pressed", "1:"},
         usage + "--pressed: \"1:\" does not name one button"},
        {"not a letter",
         {"find", three, "--let-go", "1:Q"},
         usage + "--let-go: 'Q' is not a button letter (U D L R A B C S X Y Z M)"},
        {"a button the format lacks",
         {"find", three, "--held", "1:X"},
         usage + "--held: the 3-player format has no button X"},
        {"--from 0",
         {"find", three, "--changed", "--from", "0"},
         usage + "--from: \"0\" is not a frame number"},
        {"--count 0",
         {"find", three, "--changed", "--count", "0"},
         usage + "--count: \"0\" is not a positive whole number"},
        {"past the end",
         {"find", three, "--changed", "--from", "2"},
         "plix-tindrel-cli: " + three + ": This movie is only 1 frames"},
        {"no such movie",
         {"find", dir.File("none.pxr"), "--changed"},
         "plix-tindrel-cli: " + dir.File("none.pxr") + ": File not found"},
    };
    ExpectTrouble(cases);
}

TEST_F(FindAndDiffProcessTest, DiffPrintsEachFrameThatDiffersAsShowsLines)
{
    constexpr RecordBytes none{0xFF, 0xFF, 0xFF};
    constexpr RecordBytes a{0xEF, 0xFF, 0xFF};
    // A is held in frame 2 of the base. The others hold the same frames, hold A in frame 4
    // instead, go on for two more frames, or have the same records under the 2-player format.
    const std::string base = dir.Write("base.pxr", MovieOf({none, a, none, none}, true));
    const std::string same = dir.Write("same.pxr", MovieOf({none, a, none, none}, true));
    const std::string other = dir.Write("other.pxr", MovieOf({none, none, none, a}, true));
    const std::string longer = dir.Write("longer.pxr", MovieOf({none, a, none, none, a, none}, true));
    const std::string twoPlayer = dir.Write("two.pxr", MovieOf({none, a, none, none}, false));
    const std::string nothing = "........|........|........";
    // A is the fifth letter of a player's field, after U, D, L and R.
    const std::string held = "....A...|........|........";
    // The status speaks for the chosen frames alone: the second movie differs in frames 2 and 4,
    // yet --from 3 --count 1 ends with 0. Where one movie is longer, --count 5 covers frames 1 to
    // 5 and leaves out frame 6. Blank frames of two formats still differ, as their lines have
    // different fields.
    const PrintsCase cases[] = {
        {"the same", {"diff", "--by-frame", base, same}, "", 0},
        {"frames differ",
         {"diff", "--by-frame", base, other},
         "<      2|" + held + "\n>      2|" + nothing + "\n<      4|" + nothing + "\n>      4|" + held + "\n",
         1},
        {"from and count", {"diff", "--by-frame", base, other, "--from", "3", "--count", "1"}, "", 0},
        {"from on",
         {"diff", "--by-frame", base, other, "--from", "3"},
         "<      4|" + nothing + "\n>      4|" + held + "\n",
         1},
        {"frames only B has",
         {"diff", "--by-frame", base, longer},
         ">      5|" + held + "\n>      6|" + nothing + "\n",
         1},
        {"frames only A has",
         {"diff", "--by-frame", longer, base, "--count", "5"},
         "<      5|" + held + "\n",
         1},
        {"formats differ in every frame",
         {"diff", "--by-frame", base, twoPlayer, "--count", "1"},
         "<      1|" + nothing + "\n>      1|............|............\n",
         1},
    };
    ExpectPrints(cases);
    EXPECT_FALSE(std::filesystem::exists(dir.File("state")));
}

// The lines show prints of `movie`, frames first..last, each after `mark`.
std::string ShownLines(const std::string& shown, std::int64_t first, std::int64_t last,
                       const std::string& mark)
{
    std::istringstream lines(shown);
    std::string out;
    std::int64_t frame = 0;
    // The counter goes up in the first half of the condition, so it counts every line, also those
    // outside the range, and the first line is frame 1.
    for (std::string line; std::getline(lines, line);)
        if (++frame >= first && frame <= last) out += mark + line + "\n";
    return out;
}

TEST_F(FindAndDiffProcessTest, DiffAlignsTheFramesInDiffsNormalForm)
{
    // Numbered frames: every record other, so that one alignment alone is minimal.
    const Bytes base = MovieOfNumberedFrames(400, 0x27);
    // Cuts frames first to last, both included and counted from 1, out of the base: frames 1 to
    // 100 are bytes 64 up to, but not including, 364.
    const auto frames = [&](std::int64_t first, std::int64_t last) {
        return Bytes(base.begin() + 64 + 3 * (first - 1), base.begin() + 64 + 3 * last);
    };
    const Bytes far = MovieOfNumberedFrames(1000, 0x27);
    // Frames 901 to 1000 of a longer numbered movie, whose numbers do not occur among the base's
    // 400, so the inserted records cannot be aligned with any of its frames.
    const Bytes otherFrames(far.begin() + 64 + 3 * 900, far.end());
    // B: 5 frames inserted after 100, 150..199 deleted, 301..302 changed into three.
    Bytes other(base.begin(), base.begin() + 64);
    // Adds to the end of B, so the order of the calls below is the order of its frames. 15 bytes
    // are 5 records and 9 bytes are 3.
    const auto append = [&other](const Bytes& part) { other.insert(other.end(), part.begin(), part.end()); };
    append(frames(1, 100));
    append(Bytes(otherFrames.begin(), otherFrames.begin() + 15));
    append(frames(101, 149));
    append(frames(200, 300));
    append(Bytes(otherFrames.begin() + 15, otherFrames.begin() + 24));
    append(frames(303, 400));
    const std::string a = dir.Write("a.pxr", base);
    const std::string b = dir.Write("b.pxr", other);
    const std::string showA = Run({"show", a}).out;
    const std::string showB = Run({"show", b}).out;
    // B's numbers follow from the pieces: 100 and 5 inserted frames, then A's 101 to 149 as 106 to
    // 154, A's 200 to 300 as 155 to 255, and the three new ones as 256 to 258. A deletion names
    // the frame of B it would follow, here 154.
    const std::string normal = "100a101,105\n" + ShownLines(showB, 101, 105, "> ") + "150,199d154\n" +
                               ShownLines(showA, 150, 199, "< ") + "301,302c256,258\n" +
                               ShownLines(showA, 301, 302, "< ") + "---\n" +
                               ShownLines(showB, 256, 258, "> ");
    // Two frames changed into three count as 2 changed and 1 inserted, which with the 5 inserted
    // earlier makes 6. --from and --count choose hunks by the first movie's frames, and a hunk
    // they touch is printed whole: --from 190 still shows all of 150 to 199. When none is touched,
    // the status is 0 although the movies differ.
    const PrintsCase cases[] = {
        {"the same", {"diff", a, a}, "", 0},
        {"every hunk", {"diff", a, b}, normal, 1},
        {"the numbers",
         {"diff", a, b, "--summary"},
         "3 hunks: 6 frames inserted, 50 deleted, 2 changed\n",
         1},
        {"the numbers of the same",
         {"diff", a, a, "--summary"},
         "0 hunks: 0 frames inserted, 0 deleted, 0 changed\n",
         0},
        {"the hunks touching frames of A",
         {"diff", a, b, "--from", "190", "--count", "200"},
         "150,199d154\n" + ShownLines(showA, 150, 199, "< ") + "301,302c256,258\n" +
             ShownLines(showA, 301, 302, "< ") + "---\n" + ShownLines(showB, 256, 258, "> "),
         1},
        {"no hunk touches them",
         {"diff", a, b, "--from", "320", "--summary"},
         "0 hunks: 0 frames inserted, 0 deleted, 0 changed\n",
         0},
        {"the other way round",
         {"diff", b, a, "--from", "101", "--count", "1"},
         "101,105d100\n" + ShownLines(showB, 101, 105, "< "),
         1},
    };
    ExpectPrints(cases);

    const CliRun json = Run({"diff", a, b, "--json", "--from", "301", "--count", "1"});
    EXPECT_EQ(json.status, 1) << json.err;
    const std::string expectedStart =
        "[\n{\"kind\":\"changed\",\"aligned\":true,\"a\":{\"first\":301,\"last\":302,"
        "\"frames\":[\n{\"p1\":";
    EXPECT_EQ(json.out.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(json.out.find("\"b\":{\"first\":256,\"last\":258,"), std::string::npos) << json.out;
    // The first and the last "kind" are at the same place, so there is exactly one hunk; the start
    // compared above already shows that there is at least one.
    EXPECT_EQ(json.out.find("\"kind\"", 1), json.out.rfind("\"kind\"")) << "only the hunk touching frame 301";

    // The same numbered frames under the other format: nothing is aligned, all 400 count as
    // changed, and the note about it on standard error leaves the status at 1.
    const CliRun formats =
        Run({"diff", a, dir.Write("two.pxr", MovieOfNumberedFrames(400, 0x07)), "--summary"});
    EXPECT_EQ(formats.status, 1);
    EXPECT_EQ(formats.out, "1 hunk: 0 frames inserted, 0 deleted, 400 changed\n");
    EXPECT_NE(formats.err.find("formats differ"), std::string::npos) << formats.err;
    // The two options exclude each other, which is a usage error and not a difference.
    EXPECT_EQ(Run({"diff", a, b, "--by-frame", "--summary"}).status, 2);
}

// The longest movie, blank, against 10 blank frames with frame 2 other: too
// long a stretch to align, so set frame by frame, where frames 3 to 10 are
// equal at their offsets and only frame 2 and the longer one's excess differ.
TEST_F(FindAndDiffProcessTest, DiffSetsAStretchTooLongToAlignFrameByFrame)
{
    const std::string longest = dir.Write("long.pxr", MovieOf({}, true));
    // Growing the file fills it with zero bytes without writing 6 GB of them from here. The factor
    // is a std::uintmax_t because 3 times 2147483647 does not fit in an int.
    std::filesystem::resize_file(longest, kHeader + std::uintmax_t{3} * 2147483647);
    // Blank means zero bytes here, unlike the 0xFF records elsewhere, so that these frames equal
    // those of the grown file. Index 1 is frame 2, the one that differs.
    std::vector<RecordBytes> blank(10, RecordBytes{0x00, 0x00, 0x00});
    blank[1] = {0x01, 0x00, 0x00};
    const std::string shorter = dir.Write("short.pxr", MovieOf(blank, true));
    const std::string note =
        "plix-tindrel-cli: diff: some stretches differ too much to align and are set "
        "frame by frame\n";
    const struct {
        std::string a;
        std::string b;
        std::string out;
    } cases[] = {
        {longest, shorter, "2 hunks: 0 frames inserted, 2147483637 deleted, 1 changed\n"},
        {shorter, longest, "2 hunks: 2147483637 frames inserted, 0 deleted, 1 changed\n"},
    };
    // The note goes to standard error and the status stays 1, as the comparison was still carried
    // out.
    for (const auto& c : cases) {
        const CliRun run = Run({"diff", c.a, c.b, "--summary"});
        EXPECT_EQ(run.status, 1) << c.a;
        EXPECT_EQ(run.out, c.out) << c.a;
        EXPECT_EQ(run.err, note) << c.a;
    }
}

TEST_F(FindAndDiffProcessTest, DiffTroubleIsStatus2AndPrintsNoFrame)
{
    const std::string base = dir.Write("base.pxr", MovieOf({{0xFF, 0xFF, 0xFF}}, true));
    // The two movies differ in frame 1, so a run that went ahead in spite of the trouble would
    // have something to print.
    const std::string other = dir.Write("other.pxr", MovieOf({{0x00, 0xFF, 0xFF}}, true));
    // When --from lies past the end of both movies, the message names the first.
    const TroubleCase cases[] = {
        {"B missing",
         {"diff", base, dir.File("none.pxr")},
         "plix-tindrel-cli: " + dir.File("none.pxr") + ": File not found"},
        {"A missing",
         {"diff", dir.File("none.pxr"), other},
         "plix-tindrel-cli: " + dir.File("none.pxr") + ": File not found"},
        {"one movie", {"diff", base}, "plix-tindrel-cli: diff: missing argument"},
        {"--count 0",
         {"diff", base, other, "--count", "0"},
         "plix-tindrel-cli: diff: --count: \"0\" is not a positive whole number"},
        {"past both ends",
         {"diff", base, other, "--from", "2"},
         "plix-tindrel-cli: " + base + ": This movie is only 1 frames"},
    };
    ExpectTrouble(cases);
}

}  // namespace
}  // namespace plix::testing
