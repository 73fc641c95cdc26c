/*
 * Checks MovieCompare on movies held in memory, mainly by setting its result against a slow
 * reference that compares one frame at a time. FileOf makes the bytes, RecordOf reads a frame back
 * out of them, and ReferenceDifferences builds the expected frames from that. RunCompare runs the
 * real comparison, spreads the reported runs into single frames and checks each against the files
 * on the way. The remaining tests fix the edges: a short last record, a failing read, a stop
 * between blocks, and empty movies or ranges. Each test seeds its own generator, so its input is
 * the same on every run.
 */
#include "lookup/MovieCompare.h"

#include "fileio/FileErrorCodes.h"
#include "lookup/tests/MovieInMemory.h"
#include "record/MovieFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace plix {
namespace {

using testing::FrameCountOf;
using testing::ReaderOf;

using File = std::vector<std::uint8_t>;

// Each byte repeats the one before it about four times in five, so neighbouring records are often
// equal. With 0 frames only the header is left. The draws advance the caller's generator, so
// adding or removing one changes all the input made after it.
File FileOf(std::size_t frames, std::mt19937& random)
{
    File file(MovieFile::MovieHeaderSize, 0);
    std::uint8_t byte = 0xFF;
    for (std::size_t i = 0; i < 3 * frames; ++i) {
        if (random() % 5 == 0) byte = static_cast<std::uint8_t>(random());
        file.push_back(byte);
    }
    return file;
}

// The record of `frame` as the file holds it, a missing byte of a short last record as 0.
std::vector<std::uint8_t> RecordOf(const File& file, std::int64_t frame)
{
    std::vector<std::uint8_t> record(3, 0);
    const auto offset = static_cast<std::size_t>(MovieFile::FrameOffset(frame));
    // The bound on the file's size leaves the missing bytes at 0. A frame wholly past the end
    // therefore comes back as three zeros, and callers must check the frame count to tell it from
    // a real record of zeros.
    for (std::size_t i = 0; i < 3 && offset + i < file.size(); ++i) record[i] = file[offset + i];
    return record;
}

// Frame by frame, the rule the comparison keeps.
std::vector<std::int32_t> ReferenceDifferences(const File& a, bool aThree, const File& b, bool bThree,
                                               std::int32_t first, std::int32_t last)
{
    std::vector<std::int32_t> frames;
    for (std::int32_t frame = first; frame <= last; ++frame) {
        const bool inBoth = frame <= FrameCountOf(a) && frame <= FrameCountOf(b);
        // The order matters: a frame that only one movie has differs even if its record is all
        // zeros, which RecordOf alone could not tell. Movies of different formats differ in every
        // frame, whatever their bytes.
        if (!inBoth || aThree != bThree || RecordOf(a, frame) != RecordOf(b, frame)) frames.push_back(frame);
    }
    return frames;
}

// What one run of the comparison reported, with its runs of frames spread out into single frames.
struct Seen {
    std::vector<std::int32_t> frames;
    std::vector<std::int64_t> blockEnds;  // framesDone after each block
    // Empty while the callbacks get what they should; a later fault replaces an earlier one.
    std::string fault;
};

// The files serve only to check what the callbacks receive; the comparison reads through the
// readers it was built with. The outcome goes out through the last parameter.
Seen RunCompare(MovieCompare& compare, std::int32_t first, std::int32_t last, const File& a, const File& b,
                CompareOutcome& outcome)
{
    Seen seen;
    outcome = compare.Run(
        first, last,
        [&](std::int32_t runFirst, std::int32_t runLast, const ComparedBlock& block) {
            // Runs must be non-empty and ascending without overlap. Two runs that touch are
            // accepted, so differences across a block's border may come as one run or as two.
            if (runFirst > runLast || (!seen.frames.empty() && runFirst <= seen.frames.back()))
                seen.fault =
                    "run " + std::to_string(runFirst) + ".." + std::to_string(runLast) + " out of order";
            for (std::int32_t frame = runFirst; frame <= runLast; ++frame) {
                seen.frames.push_back(frame);
                if (block.InA(frame) != (frame <= FrameCountOf(a)) ||
                    block.InB(frame) != (frame <= FrameCountOf(b)))
                    seen.fault = "frame " + std::to_string(frame) + " in the wrong movies";
                // The held record must equal RecordOf's, so a short last record has to arrive
                // filled up with zeros. It is asked for only where InA or InB says the movie has
                // the frame.
                const auto same = [&](std::span<const std::uint8_t, 3> held, const File& file) {
                    return std::vector<std::uint8_t>(held.begin(), held.end()) == RecordOf(file, frame);
                };
                if ((block.InA(frame) && !same(block.RecordOfA(frame), a)) ||
                    (block.InB(frame) && !same(block.RecordOfB(frame), b)))
                    seen.fault = "frame " + std::to_string(frame) + "'s records are not the files'";
            }
        },
        [&](std::uint64_t done) {
            seen.blockEnds.push_back(static_cast<std::int64_t>(done));
            return true;
        });
    return seen;
}

// Two versions of one movie: B is A with some frames changed, some runs of
// them at the blocks' borders, and frames added or cut at the end.
TEST(MovieCompareTest, FindsWhatAFrameByFrameComparisonFindsOverRandomMovies)
{
    std::mt19937 random(424242);
    for (int round = 0; round < 60; ++round) {
        const auto framesOfA = static_cast<std::size_t>(random() % 9000);
        const File a = FileOf(framesOfA, random);
        File b = a;
        const std::int32_t blockFrames = std::array{1, 7, 64, 1000, 4096, 5000}[random() % 6];
        const int changes = static_cast<int>(random() % 6);
        // The check on framesOfA keeps an empty movie from reaching the modulo by zero below.
        for (int i = 0; i < changes && framesOfA > 0; ++i) {
            // A run ending or starting at a block's border, or anywhere.
            std::size_t frame = 1 + random() % framesOfA;
            // Half of the runs are moved next to a multiple of the block size. With blocks of 64,
            // frame 200 becomes 191, 192 or 193; in a range from frame 1, 192 ends the third block
            // and 193 starts the fourth.
            if (random() % 2 == 0)
                frame = std::max<std::size_t>(1, (frame / blockFrames) * blockFrames + (random() % 3) - 1);
            const std::size_t length = 1 + random() % 20;
            // One bit of one of the frame's three bytes is flipped. Runs may overlap and flip a
            // bit back, which does no harm, since the expected frames are worked out from the
            // final bytes.
            for (std::size_t at = frame; at < frame + length && at <= framesOfA; ++at)
                b[static_cast<std::size_t>(MovieFile::FrameOffset(static_cast<std::int64_t>(at))) +
                  random() % 3] ^= 0x10;
        }
        // B's end is cut by up to 499 records, lengthened by up to 1,499 single bytes, which can
        // leave a short last record, shortened by one byte, or left alone.
        switch (random() % 4) {
            case 0:
                b.resize(b.size() - std::min<std::size_t>(b.size() - 64, 3 * (random() % 500)));
                break;
            case 1:
                for (int i = 0, n = static_cast<int>(random() % 1500); i < n; ++i)
                    b.push_back(static_cast<std::uint8_t>(random()));
                break;
            case 2:
                if (b.size() > 64) b.pop_back();
                break;  // a short last record
            default:
                break;
        }
        const bool aThree = true;
        // In about one round of eight the formats differ, and then every frame in the range is
        // expected.
        const bool bThree = random() % 8 != 0;
        MovieCompare compare({ReaderOf(a), FrameCountOf(a), aThree}, {ReaderOf(b), FrameCountOf(b), bThree},
                             blockFrames);
        const std::int32_t length = std::max(FrameCountOf(a), FrameCountOf(b));
        ASSERT_EQ(compare.Length(), length);
        const std::int32_t first = random() % 3 == 0 ? 1 + static_cast<std::int32_t>(random() % 200) : 1;
        // In a short movie this can fall below `first` or even below 1, which makes an empty range
        // that must still end as Done.
        const std::int32_t last =
            random() % 3 == 0 ? length - static_cast<std::int32_t>(random() % 200) : length;
        CompareOutcome outcome;
        const Seen seen = RunCompare(compare, first, last, a, b, outcome);
        const std::string where =
            "round " + std::to_string(round) + ", blocks of " + std::to_string(blockFrames);
        EXPECT_EQ(outcome.kind, CompareOutcome::Kind::Done) << where;
        EXPECT_EQ(seen.fault, "") << where;
        EXPECT_EQ(seen.frames,
                  ReferenceDifferences(a, aThree, b, bThree, std::max(first, 1), std::min(last, length)))
            << where;
        // The range cut to the movie, or 0 if nothing is left: first 150 and last 100 would give
        // -49.
        const std::int64_t compared =
            std::max<std::int64_t>(0, std::int64_t{std::min(last, length)} - std::max(first, 1) + 1);
        // Rounded up, as the last block may be partly filled: 130 frames in blocks of 64 make (130
        // + 63) / 64 = 3 calls. Nothing compared makes no call.
        EXPECT_EQ(seen.blockEnds.size(), static_cast<std::size_t>((compared + blockFrames - 1) / blockFrames))
            << where;
        // With no block there is no last element to read. Otherwise the count in the last call
        // covers the whole range, as it adds up over the blocks.
        if (!seen.blockEnds.empty()) {
            EXPECT_EQ(seen.blockEnds.back(), compared) << where;
        }
    }
}

TEST(MovieCompareTest, AShortLastRecordComparesAsOneEndingInZero)
{
    std::mt19937 random(7);
    File a = FileOf(10, random);
    a[a.size() - 1] = 0;
    File b = a;
    // B now lacks the last byte of frame 10 but still has to count as 10 frames, or that frame
    // would be reported as being in A only.
    b.pop_back();
    CompareOutcome outcome;
    MovieCompare same({ReaderOf(a), FrameCountOf(a), true}, {ReaderOf(b), FrameCountOf(b), true}, 4);
    EXPECT_EQ(RunCompare(same, 1, 10, a, b, outcome).frames, std::vector<std::int32_t>{});
    // A's last byte is now 1 against the 0 that stands in for B's missing one, so frame 10 alone
    // differs.
    a[a.size() - 1] = 1;
    MovieCompare differs({ReaderOf(a), FrameCountOf(a), true}, {ReaderOf(b), FrameCountOf(b), true}, 4);
    EXPECT_EQ(RunCompare(differs, 1, 10, a, b, outcome).frames, std::vector<std::int32_t>{10});
}

TEST(MovieCompareTest, AReadFailureSaysWhichMovieAndAStopEndsAfterTheBlock)
{
    std::mt19937 random(9);
    const File a = FileOf(100, random);
    File b = a;
    // With blocks of 40 these fall into the first, second and third block, so the frames found
    // show how far the comparison got.
    for (std::int64_t frame : {5, 50, 95}) b[static_cast<std::size_t>(MovieFile::FrameOffset(frame))] ^= 1;
    const RecordReader failing = [](std::int32_t, std::span<std::uint8_t>) -> Result<std::size_t> {
        return FileError{FileErrorCodes::DiskFull};
    };
    // Failing each side in turn shows that failedInA follows the movie whose read failed and is
    // not a fixed value.
    for (const bool failInA : {true, false}) {
        MovieCompare compare({failInA ? failing : ReaderOf(a), 100, true},
                             {failInA ? ReaderOf(b) : failing, 100, true});
        const CompareOutcome outcome = compare.Run(
            1, 100,
            [](std::int32_t, std::int32_t, const ComparedBlock&) {
                ADD_FAILURE() << "a run without reading";
            },
            [](std::uint64_t) { return true; });
        EXPECT_EQ(outcome.kind, CompareOutcome::Kind::Failed);
        EXPECT_EQ(outcome.failedInA, failInA);
        EXPECT_EQ(outcome.error, FileErrorCodes::DiskFull);
    }

    MovieCompare compare({ReaderOf(a), 100, true}, {ReaderOf(b), 100, true}, 40);
    std::vector<std::int32_t> found;
    int blocks = 0;
    const CompareOutcome outcome = compare.Run(
        1, 100, [&](std::int32_t first, std::int32_t, const ComparedBlock&) { found.push_back(first); },
        [&](std::uint64_t done) {
            EXPECT_EQ(done, 40u);
            // False at the very first call. Frame 5 has been reported by then, while 50 and 95 lie
            // in blocks that must not be compared any more.
            return ++blocks < 1;
        });
    EXPECT_EQ(outcome.kind, CompareOutcome::Kind::Stopped);
    EXPECT_EQ(found, std::vector<std::int32_t>{5});
}

TEST(MovieCompareTest, EmptyMoviesAndARangePastTheEndCompareNothing)
{
    const File empty(MovieFile::MovieHeaderSize, 0);
    std::mt19937 random(3);
    const File some = FileOf(5, random);
    CompareOutcome outcome;
    // The formats differ here too, yet with no frames there is nothing to report, and the range up
    // to 100 is cut to nothing.
    MovieCompare bothEmpty({ReaderOf(empty), 0, true}, {ReaderOf(empty), 0, false});
    EXPECT_TRUE(RunCompare(bothEmpty, 1, 100, empty, empty, outcome).frames.empty());
    EXPECT_EQ(outcome.kind, CompareOutcome::Kind::Done);
    MovieCompare oneEmpty({ReaderOf(empty), 0, true}, {ReaderOf(some), 5, true});
    EXPECT_EQ(RunCompare(oneEmpty, 1, 100, empty, some, outcome).frames,
              (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    // The same object is run again, now on a range that starts just past the longer movie's last
    // frame.
    EXPECT_TRUE(RunCompare(oneEmpty, 6, 100, empty, some, outcome).frames.empty());
}

}  // namespace
}  // namespace plix
