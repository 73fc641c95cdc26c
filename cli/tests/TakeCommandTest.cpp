// take as a real process: pairs of movies where the alignment finds frames
// inserted, deleted and changed, taken whole or in part; the bytes, markers
// and history step after it, the undo, and what it refuses.
#include "cli/tests/CliProcess.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace plix::testing {
namespace {

constexpr std::uint8_t kThreePlayer = 0x27;
constexpr std::uint8_t kTwoPlayer = 0x07;

// The record a letter stands for: bytes unlike each other and their
// neighbours, a few with every bit held or none, so any byte or bit of any
// player written wrong shows.
std::array<std::uint8_t, 3> RecordOf(char letter)
{
    switch (letter) {
        case '0':
            return {0x00, 0x00, 0x00};
        case '1':
            return {0xFF, 0xFF, 0xFF};
        case 'M':
            return {0x5A, 0x00, 0xA5};
        default: {
            const auto c = static_cast<unsigned>(letter);
            return {static_cast<std::uint8_t>(c * 37u), static_cast<std::uint8_t>((c * 91u) ^ 0xA5u),
                    static_cast<std::uint8_t>(c * 13u + 1u)};
        }
    }
}

// A movie with the same header whatever its frames, one letter a frame.
Bytes Movie(const std::string& frames, std::uint8_t flag = kThreePlayer)
{
    Bytes bytes = MovieOfLength(64, flag);
    for (const char letter : frames)
        for (const std::uint8_t b : RecordOf(letter)) bytes.push_back(b);
    return bytes;
}

struct TakeCase {
    const char* name;
    std::string movie;
    std::string other;
    // The frames taken; none: every place.
    int fromFrame = 0;
    int count = 0;
    // What the movie is after: OTHER when empty.
    std::string after;
    int places = 0;
    std::string markers;
    std::string markersAfter;
    std::uint8_t flag = kThreePlayer;
};

// Every place taken: the movie becomes OTHER.
TakeCase Whole(const char* name, std::string movie, std::string other, int places, std::string markers = {},
               std::string markersAfter = {}, std::uint8_t flag = kThreePlayer)
{
    return {name,   std::move(movie),   std::move(other),        0,   0, {},
            places, std::move(markers), std::move(markersAfter), flag};
}

// The places touching frames N..N+K-1 taken: the movie becomes `after`.
TakeCase Part(const char* name, std::string movie, std::string other, int fromFrame, int count,
              std::string after, int places, std::string markers = {}, std::string markersAfter = {})
{
    return {name,   std::move(movie),   std::move(other),        fromFrame,   count, std::move(after),
            places, std::move(markers), std::move(markersAfter), kThreePlayer};
}

std::ostream& operator<<(std::ostream& out, const TakeCase& c)
{
    return out << c.name;
}

class TakeCommandTest : public ::testing::Test {
protected:
    CliRun Run(const std::vector<std::string>& arguments) { return RunCli(arguments, dir.File("state")); }

    TempDir dir;
};

class TakePairTest : public TakeCommandTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(TakePairTest, BecomesOtherInOneStepThatUndoTakesBack)
{
    const TakeCase& c = GetParam();
    const Bytes before = Movie(c.movie, c.flag);
    const Bytes other = Movie(c.other, c.flag);
    const std::string path = dir.Write("a.pxr", before);
    const std::string otherPath = dir.Write("b.pxr", other);
    const std::string markers = path + ".markers";
    if (!c.markers.empty()) std::ofstream(markers, std::ios::binary) << c.markers;

    std::vector<std::string> command{"take", path, "--from", otherPath};
    if (c.fromFrame > 0)
        command.insert(command.end(),
                       {"--from-frame", std::to_string(c.fromFrame), "--count", std::to_string(c.count)});
    CliRun run = Run(command);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Bytes expected = c.after.empty() ? other : Movie(c.after, c.flag);
    EXPECT_EQ(TempDir::Read(path), expected);
    EXPECT_EQ(TempDir::Read(otherPath), other) << "OTHER is only read";
    EXPECT_EQ(TempDir::TextOf(markers), c.markersAfter);
    const std::string words =
        "Take " + std::to_string(c.places) + (c.places == 1 ? " place" : " places") + " from b.pxr";
    EXPECT_EQ(WithoutTimes(Run({"history", path}).out), "0 Opened as it was\n1 " + words + "\n");
    if (c.after.empty()) {
        EXPECT_EQ(Run({"take", path, "--from", otherPath}).out, "Nothing to take\n");
    }

    run = Run({"undo", path});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TempDir::Read(path), before);
    EXPECT_EQ(TempDir::TextOf(markers), c.markers);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TakePairTest,
    ::testing::Values(
        Whole("InsertedAtStart", "CDEF", "ABCDEF", 1), Whole("InsertedInMiddle", "ABEF", "ABCDEF", 1),
        Whole("AppendedAtEnd", "ABCD", "ABCDEF", 1), Whole("DeletedAtStart", "ABCDEF", "CDEF", 1),
        Whole("DeletedInMiddle", "ABCDEF", "ABEF", 1), Whole("DeletedAtEnd", "ABCDEF", "ABCD", 1),
        Whole("ChangedAtStart", "ABCDEF", "01CDEF", 1),
        Whole("ChangedEveryByteInMiddle", "ABCDEF", "AB01MF", 1),
        Whole("ChangedAtEnd", "ABCDEF", "ABCDM10", 1), Whole("ChangedLongerThanIt", "ABCDEF", "ABXYZWEF", 1),
        Whole("ChangedShorterThanIt", "ABCDEFGH", "ABXGH", 1),
        Whole("SeveralPlaces", "ABCDEFGHIJKL", "XABDEYZGHJKLQR", 5),
        Whole("EmptyMovieTakesAll", "", "ABC", 1), Whole("AllDeleted", "ABC", "", 1),
        Whole("TwoPlayerFormat", "ABCDEF", "A01DEM", 2, "", "", kTwoPlayer),
        // Markers on deleted frames go, later ones move with their frames, and undo brings both back.
        Whole("MarkersOnDeletedFrames", "ABCDEFGH", "ABFGXH", 2, "2\tkept\n4\tgone\n5\talso gone\n8\tmoved\n",
              "2\tkept\n6\tmoved\n"),
        Whole("MarkersAfterInsertionsMove", "ABCD", "XABYCD", 2, "1\tfirst\n4\tlast\n",
              "2\tfirst\n6\tlast\n"),
        // Only the places touching frames N..N+K-1: of ABCDEFGH against AXCDEFYH, frame 2's.
        Part("PartOnlyTheTouchedPlace", "ABCDEFGH", "AXCDEFYH", 2, 1, "AXCDEFGH", 1),
        Part("PartTwoOfFourPlaces", "ABCDEFGHIJ", "XBCEFGHYJQ", 4, 6, "ABCEFGHYJ", 2),
        // An insertion before frame N touches frames N..: it goes next to frame N.
        Part("PartInsertionNextToIt", "ABCDEF", "ABXCDEFY", 3, 2, "ABXCDEF", 1),
        Part("PartDeletionWithItsMarker", "ABCDEFGH", "ABDEFH", 6, 3, "ABCDEFH", 1, "3\tstays\n7\tgone\n",
             "3\tstays\n")),
    [](const ::testing::TestParamInfo<TakeCase>& info) { return std::string(info.param.name); });

TEST_F(TakeCommandTest, NothingToTakeWritesNothing)
{
    const Bytes same = Movie("ABCDEF");
    const std::string path = dir.Write("a.pxr", same);
    const std::string otherPath = dir.Write("b.pxr", Movie("ABCDXF"));
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"take", path, "--from", dir.Write("same.pxr", same)},
          // The only place, frame 5, is outside frames 1..3.
          std::vector<std::string>{"take", path, "--from", otherPath, "--from-frame", "1", "--count", "3"}}) {
        const CliRun run = Run(command);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "Nothing to take\n");
        EXPECT_EQ(TempDir::Read(path), same);
        EXPECT_EQ(Run({"history", path}).out, "0 Opened as it was\n");
    }
}

TEST_F(TakeCommandTest, MoviesOfDifferentFormatsAreRefused)
{
    const Bytes before = Movie("ABCD", kThreePlayer);
    const std::string path = dir.Write("a.pxr", before);
    const std::string otherPath = dir.Write("b.pxr", Movie("ABXD", kTwoPlayer));
    const CliRun run = Run({"take", path, "--from", otherPath});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "plix-tindrel-cli: " + otherPath +
                           ": its format (2 players) is not the movie's (3 players); switch one with format "
                           "first\n");
    EXPECT_EQ(TempDir::Read(path), before);
    EXPECT_EQ(Run({"history", path}).out, "0 Opened as it was\n");
}

TEST_F(TakeCommandTest, AShortLastRecordIsRefusedWhereTaken)
{
    // Two bytes of a third make a frame of their own, one a paste cannot write.
    Bytes shortOther = Movie("ABXD");
    shortOther.insert(shortOther.end(), {0x12, 0x34});
    const Bytes before = Movie("ABCD");
    const std::string path = dir.Write("a.pxr", before);
    const std::string otherPath = dir.Write("b.pxr", shortOther);
    CliRun run = Run({"take", path, "--from", otherPath});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("short last record"), std::string::npos) << run.err;
    EXPECT_EQ(TempDir::Read(path), before);
    // Away from it the take goes ahead.
    run = Run({"take", path, "--from", otherPath, "--from-frame", "3", "--count", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TempDir::Read(path), Movie("ABXD"));

    // MOVIE's own short last record, where a place holds it, is refused as well.
    const std::string shortPath = dir.Write("short.pxr", shortOther);
    run = Run({"take", shortPath, "--from", path});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("short last record"), std::string::npos) << run.err;
    EXPECT_EQ(TempDir::Read(shortPath), shortOther);
}

TEST_F(TakeCommandTest, UsageErrorsAndAMissingOther)
{
    const Bytes before = Movie("ABCD");
    const std::string path = dir.Write("a.pxr", before);
    const std::string otherPath = dir.Write("b.pxr", Movie("ABXD"));
    const std::vector<std::vector<std::string>> usage{
        {"take", path},
        {"take", path, "--from", otherPath, "--from-frame", "2"},
        {"take", path, "--from", otherPath, "--count", "2"},
        {"take", path, "--from", otherPath, "--from-frame", "0", "--count", "2"},
        {"take", path, "--from", otherPath, "--from-frame", "1", "--count", "0"},
    };
    for (const auto& command : usage) {
        const CliRun run = Run(command);
        EXPECT_EQ(run.status, 2) << command.size() << run.err;
    }
    const CliRun missing = Run({"take", path, "--from", dir.File("none.pxr")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.pxr"), std::string::npos) << missing.err;
    EXPECT_EQ(TempDir::Read(path), before);
    EXPECT_EQ(Run({"history", path}).out, "0 Opened as it was\n");
}

}  // namespace
}  // namespace plix::testing
