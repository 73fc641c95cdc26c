#include "lookup/MovieAlign.h"

#include "common/ChangeProgress.h"
#include "fileio/FileErrorCodes.h"
#include "lookup/tests/MovieInMemory.h"
#include "record/MovieFile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace plix {
namespace {

using testing::FrameCountOf;
using testing::ReaderOf;

using File = std::vector<std::uint8_t>;
using Frames =
    std::vector<std::uint32_t>;  // a frame's three bytes, 0xFF000000 for a short last record's room

// Frames of few distinct values (held buttons change seldom), so that equal
// frames come often by chance as in real input.
Frames RandomFrames(std::size_t count, std::mt19937& random, std::uint32_t values = 1 << 24)
{
    Frames frames;
    std::uint32_t value = 0;
    for (std::size_t f = 0; f < count; ++f) {
        if (random() % 3 == 0) value = static_cast<std::uint32_t>(random() % values);
        frames.push_back(value);
    }
    return frames;
}

// The file; `shortLast` cuts the last record to that many bytes.
File FileOf(const Frames& frames, int shortLast = 3)
{
    File file(MovieFile::MovieHeaderSize, 0);
    for (std::uint32_t frame : frames)
        for (int b = 0; b < 3; ++b) file.push_back(static_cast<std::uint8_t>(frame >> (8 * b)));
    if (!frames.empty()) file.resize(file.size() - static_cast<std::size_t>(3 - shortLast));
    return file;
}

Frames KeysOf(const File& file)
{
    Frames keys;
    for (std::int64_t f = 1; f <= FrameCountOf(file); ++f) {
        const auto offset = static_cast<std::size_t>(MovieFile::FrameOffset(f));
        std::uint32_t key = 0;
        const std::size_t length = std::min<std::size_t>(3, file.size() - offset);
        for (std::size_t b = 0; b < length; ++b) key |= std::uint32_t{file[offset + b]} << (8 * b);
        keys.push_back(key | static_cast<std::uint32_t>(length) << 24);
    }
    return keys;
}

struct Counts {
    std::uint64_t fromA = 0;  // frames of A in hunks
    std::uint64_t fromB = 0;
};

// The reference: a longest common subsequence by the quadratic table.
Counts ReferenceCounts(const Frames& a, const Frames& b)
{
    std::vector<std::vector<std::int32_t>> table(a.size() + 1, std::vector<std::int32_t>(b.size() + 1, 0));
    for (std::size_t x = a.size(); x-- > 0;)
        for (std::size_t y = b.size(); y-- > 0;)
            table[x][y] = a[x] == b[y] ? table[x + 1][y + 1] + 1 : std::max(table[x + 1][y], table[x][y + 1]);
    const auto common = static_cast<std::uint64_t>(table[0][0]);
    return {a.size() - common, b.size() - common};
}

struct Aligned {
    std::vector<AlignHunk> hunks;
    AlignOutcome outcome;
    std::string fault;  // what makes the hunks no alignment of the two movies
};

Aligned Align(const File& a, const File& b, std::size_t bound = MovieAlign::kMemoryBound, bool aThree = true,
              bool bThree = true)
{
    MovieAlign align({ReaderOf(a), FrameCountOf(a), aThree}, {ReaderOf(b), FrameCountOf(b), bThree}, bound);
    Aligned aligned;
    aligned.outcome = align.Run(
        [&](const AlignHunk& hunk) {
            aligned.hunks.push_back(hunk);
            return true;
        },
        nullptr);
    // Between hunks both movies must have the same frames, and the hunks must not touch.
    const Frames ka = KeysOf(a);
    const Frames kb = KeysOf(b);
    std::int64_t x = 0;
    std::int64_t y = 0;
    const auto equalUpTo = [&](std::int64_t ax, std::int64_t by) {
        if (ax - x != by - y || ax < x) return false;
        for (; x < ax; ++x, ++y)
            if (ka[x] != kb[y]) return false;
        return true;
    };
    for (const AlignHunk& hunk : aligned.hunks) {
        // Two hunks with no equal frame between them are one, aligned or not.
        const bool joins = &hunk != &aligned.hunks.front() && (&hunk)[-1].ALast() + 1 == hunk.aFirst &&
                           (&hunk)[-1].BLast() + 1 == hunk.bFirst;
        if (hunk.aCount + hunk.bCount == 0 || joins || !equalUpTo(hunk.aFirst - 1, hunk.bFirst - 1)) {
            aligned.fault = "hunk at " + std::to_string(hunk.aFirst) + "," + std::to_string(hunk.bFirst);
            return aligned;
        }
        x += hunk.aCount;
        y += hunk.bCount;
    }
    if (!equalUpTo(static_cast<std::int64_t>(ka.size()), static_cast<std::int64_t>(kb.size())))
        aligned.fault = "the frames after the last hunk differ";
    return aligned;
}

Counts CountsOf(const Aligned& aligned)
{
    Counts counts;
    for (const AlignHunk& hunk : aligned.hunks) counts.fromA += hunk.aCount, counts.fromB += hunk.bCount;
    return counts;
}

Frames Spliced(Frames frames, std::size_t at, std::size_t remove, const Frames& insert)
{
    frames.erase(frames.begin() + static_cast<std::ptrdiff_t>(at),
                 frames.begin() + static_cast<std::ptrdiff_t>(at + remove));
    frames.insert(frames.begin() + static_cast<std::ptrdiff_t>(at), insert.begin(), insert.end());
    return frames;
}

struct PairCase {
    const char* name;
    Frames a;
    Frames b;
    int aShortLast = 3;
    int bShortLast = 3;
};

std::vector<PairCase> PairCases()
{
    std::mt19937 random(7);
    const Frames base = RandomFrames(600, random);
    const Frames extra = RandomFrames(37, random, 7);
    const Frames repeated(300, 5);
    Frames pattern;
    for (int i = 0; i < 200; ++i) pattern.push_back(static_cast<std::uint32_t>(i % 3));
    return {
        {"inserted at the start", base, Spliced(base, 0, 0, extra)},
        {"inserted in the middle", base, Spliced(base, 300, 0, extra)},
        {"inserted at the end", base, Spliced(base, 600, 0, extra)},
        {"deleted at the start", base, Spliced(base, 0, 100, {})},
        {"deleted in the middle", base, Spliced(base, 250, 100, {})},
        {"deleted at the end", base, Spliced(base, 500, 100, {})},
        {"changed at the start", base, Spliced(base, 0, 60, RandomFrames(60, random))},
        {"changed in the middle", base, Spliced(base, 270, 60, RandomFrames(60, random))},
        {"changed at the end", base, Spliced(base, 540, 60, RandomFrames(60, random))},
        {"changed into more frames", base, Spliced(base, 100, 5, RandomFrames(20, random))},
        {"several hunks", base, Spliced(Spliced(Spliced(base, 500, 0, extra), 300, 100, {}), 50, 10, extra)},
        {"a movie against an empty one", base, {}},
        {"an empty movie against one", {}, base},
        {"two empty movies", {}, {}},
        {"the same movie", base, base},
        {"a short last record against a whole one", base, base, 2, 3},
        {"short last records of other lengths", base, base, 1, 2},
        {"equally short last records", base, base, 2, 2},
        {"repeated input, several alignments minimal", repeated, Spliced(repeated, 10, 30, Frames(3, 6))},
        {"a repeating pattern shifted", pattern, Spliced(pattern, 0, 1, {})},
        {"unrelated movies of few values", RandomFrames(300, random, 3), RandomFrames(250, random, 3)},
    };
}

TEST(MovieAlign, HunksAreAMinimalAlignmentAsTheQuadraticReferenceFinds)
{
    for (const PairCase& c : PairCases()) {
        SCOPED_TRACE(c.name);
        const File a = FileOf(c.a, c.aShortLast);
        const File b = FileOf(c.b, c.bShortLast);
        const Aligned aligned = Align(a, b);
        EXPECT_EQ(aligned.fault, "");
        EXPECT_EQ(aligned.outcome.kind, CompareOutcome::Kind::Done);
        EXPECT_TRUE(aligned.outcome.allAligned);
        const Counts reference = ReferenceCounts(KeysOf(a), KeysOf(b));
        const Counts counts = CountsOf(aligned);
        EXPECT_EQ(counts.fromA, reference.fromA);
        EXPECT_EQ(counts.fromB, reference.fromB);
        EXPECT_EQ(aligned.outcome.hunks, aligned.hunks.size());
        EXPECT_EQ(aligned.outcome.changed + aligned.outcome.deleted, reference.fromA);
        EXPECT_EQ(aligned.outcome.changed + aligned.outcome.inserted, reference.fromB);
    }
}

TEST(MovieAlign, SaysWhatKindEachHunkIsAndWhereItStands)
{
    // Every frame other, so that only one alignment is minimal.
    std::mt19937 random(3);
    Frames base(1000);
    for (std::size_t f = 0; f < base.size(); ++f) base[f] = static_cast<std::uint32_t>(f + 1);
    const Frames b = Spliced(Spliced(Spliced(base, 800, 60, RandomFrames(60, random, 1)), 500, 100, {}), 200,
                             0, RandomFrames(37, random, 1));
    const Aligned aligned = Align(FileOf(base), FileOf(b));
    ASSERT_EQ(aligned.hunks.size(), 3u);
    EXPECT_EQ(aligned.hunks[0].HunkKind(), AlignHunk::Kind::Inserted);
    EXPECT_EQ(aligned.hunks[0].aFirst, 201);
    EXPECT_EQ(aligned.hunks[0].bFirst, 201);
    EXPECT_EQ(aligned.hunks[0].bCount, 37u);
    EXPECT_EQ(aligned.hunks[1].HunkKind(), AlignHunk::Kind::Deleted);
    EXPECT_EQ(aligned.hunks[1].aFirst, 501);
    EXPECT_EQ(aligned.hunks[1].aCount, 100u);
    EXPECT_EQ(aligned.hunks[1].bFirst, 538);
    EXPECT_EQ(aligned.hunks[2].HunkKind(), AlignHunk::Kind::Changed);
    EXPECT_EQ(aligned.hunks[2].aFirst, 801);
    EXPECT_EQ(aligned.hunks[2].bFirst, 738);
    EXPECT_EQ(aligned.outcome.inserted, 37u);
    EXPECT_EQ(aligned.outcome.deleted, 100u);
    EXPECT_LE(aligned.outcome.changed, 60u);
}

TEST(MovieAlign, LongMoviesAlignBetweenAnchorsAsMinimallyAsAWholeOne)
{
    std::mt19937 random(11);
    const Frames base = RandomFrames(300000, random);
    const Frames b = Spliced(Spliced(Spliced(base, 250000, 60, RandomFrames(60, random)), 150000, 100, {}),
                             120000, 0, RandomFrames(37, random));
    const Aligned aligned = Align(FileOf(base), FileOf(b));
    EXPECT_EQ(aligned.fault, "");
    EXPECT_TRUE(aligned.outcome.allAligned);
    EXPECT_EQ(aligned.outcome.inserted, 37u);
    EXPECT_EQ(aligned.outcome.deleted, 100u);
    EXPECT_EQ(aligned.outcome.changed, 60u);
}

TEST(MovieAlign, StretchesTooUnlikeForTheMemoryBoundAreSetFrameByFrame)
{
    std::mt19937 random(5);
    for (std::size_t frames : {std::size_t{3000}, std::size_t{150000}}) {
        SCOPED_TRACE(frames);
        const File a = FileOf(RandomFrames(frames, random));
        const File b = FileOf(RandomFrames(frames + 10, random));
        const Aligned aligned = Align(a, b, 64 << 10);
        EXPECT_EQ(aligned.fault, "");
        EXPECT_EQ(aligned.outcome.kind, CompareOutcome::Kind::Done);
        EXPECT_FALSE(aligned.outcome.allAligned);
        ASSERT_FALSE(aligned.hunks.empty());
        EXPECT_TRUE(aligned.hunks.front().notAligned);
        EXPECT_EQ(aligned.outcome.changed + aligned.outcome.deleted, frames);
        EXPECT_EQ(aligned.outcome.changed + aligned.outcome.inserted, frames + 10);
    }
}

// Where a stretch is set frame by frame, frame i of one side's stretch is
// set against frame i of the other's: only runs of offsets that differ are
// changed hunks, and the longer side's frames past the other's end one
// hunk more (joined to a changed run just before it). A bound of 1 byte
// aligns no stretch at all; past kWholeMovieFrames it also cuts a stretch
// with no anchor into lookaheads of 4,096 frames, whose edges no run shows.
TEST(MovieAlign, AStretchSetFrameByFrameDiffersOnlyWhereItsFramesDoAtTheSameOffset)
{
    const auto numbered = [](std::size_t count) {
        Frames frames(count);
        for (std::size_t f = 0; f < count; ++f) frames[f] = static_cast<std::uint32_t>(f + 1);
        return frames;
    };
    // Frames 1-based, each made a record A never has.
    const auto changed = [](Frames frames, std::initializer_list<std::size_t> at) {
        for (std::size_t frame : at) frames[frame - 1] |= 0xF00000;
        return frames;
    };
    // Two unlike movies past kWholeMovieFrames, B equal to A at a few
    // offsets: an equal run across the first lookahead's edge (4,096), a
    // changed run across the second's (8,196, the second starting at
    // 4,100 past the equal run) and one ending at the third's (12,292).
    std::mt19937 random(19);
    Frames unlikeA = RandomFrames(120000, random, 1 << 23);
    Frames unlikeB = RandomFrames(120007, random, 1 << 23);
    for (std::uint32_t& frame : unlikeB) frame |= 1 << 23;
    for (const auto& [from, to] : {std::pair{4090, 4100}, {8000, 8010}, {8300, 8305}, {12292, 12300}})
        std::copy(unlikeA.begin() + from, unlikeA.begin() + to, unlikeB.begin() + from);
    struct Hunk {
        std::int32_t aFirst;
        std::uint32_t aCount;
        std::int32_t bFirst;
        std::uint32_t bCount;
    };
    struct Case {
        const char* name;
        Frames a;
        Frames b;
        int aShortLast;
        int bShortLast;
        std::vector<Hunk> hunks;
    };
    const Case cases[] = {
        {"equal offsets inside are equal",
         numbered(20),
         changed(numbered(20), {3, 4, 10}),
         3,
         3,
         {{3, 2, 3, 2}, {10, 1, 10, 1}}},
        {"A's frames past B's end deleted",
         numbered(20),
         changed(numbered(15), {5}),
         3,
         3,
         {{5, 1, 5, 1}, {16, 5, 16, 0}}},
        {"B's frames past A's end inserted",
         changed(numbered(15), {5}),
         numbered(20),
         3,
         3,
         {{5, 1, 5, 1}, {16, 0, 16, 5}}},
        {"a changed last offset joins the frames past the end",
         numbered(20),
         changed(numbered(15), {15}),
         3,
         3,
         {{15, 6, 15, 1}}},
        {"a short last record against a whole one",
         numbered(10),
         changed(numbered(10), {3}),
         2,
         3,
         {{3, 1, 3, 1}, {10, 1, 10, 1}}},
        {"equally short last records", numbered(10), changed(numbered(10), {3}), 2, 2, {{3, 1, 3, 1}}},
        {"the shorter movie's short last record",
         numbered(10),
         changed(numbered(15), {3}),
         2,
         3,
         {{3, 1, 3, 1}, {10, 1, 10, 6}}},
        {"runs across lookahead edges",
         unlikeA,
         unlikeB,
         3,
         3,
         {{1, 4090, 1, 4090},
          {4101, 3900, 4101, 3900},
          {8011, 290, 8011, 290},
          {8306, 3987, 8306, 3987},
          {12301, 107700, 12301, 107707}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Aligned aligned = Align(FileOf(c.a, c.aShortLast), FileOf(c.b, c.bShortLast), 1);
        EXPECT_EQ(aligned.fault, "");
        EXPECT_FALSE(aligned.outcome.allAligned);
        ASSERT_EQ(aligned.hunks.size(), c.hunks.size());
        AlignOutcome expected;
        for (std::size_t h = 0; h < c.hunks.size(); ++h) {
            SCOPED_TRACE(h);
            const AlignHunk& hunk = aligned.hunks[h];
            EXPECT_EQ(hunk.aFirst, c.hunks[h].aFirst);
            EXPECT_EQ(hunk.aCount, c.hunks[h].aCount);
            EXPECT_EQ(hunk.bFirst, c.hunks[h].bFirst);
            EXPECT_EQ(hunk.bCount, c.hunks[h].bCount);
            EXPECT_TRUE(hunk.notAligned);
            const std::uint32_t common = std::min(c.hunks[h].aCount, c.hunks[h].bCount);
            expected.changed += common;
            expected.deleted += c.hunks[h].aCount - common;
            expected.inserted += c.hunks[h].bCount - common;
        }
        EXPECT_EQ(aligned.outcome.hunks, c.hunks.size());
        EXPECT_EQ(aligned.outcome.changed, expected.changed);
        EXPECT_EQ(aligned.outcome.deleted, expected.deleted);
        EXPECT_EQ(aligned.outcome.inserted, expected.inserted);
    }
}

// A place that crosses the edge of a block read, or is longer than a
// lookahead or a block, is still one hunk, and one side's frames alone are
// aligned however many they are. Every frame other, so one alignment is minimal.
TEST(MovieAlign, APlaceAcrossBlockAndLookaheadEdgesIsOneHunk)
{
    Frames base(300000);
    for (std::size_t f = 0; f < base.size(); ++f) base[f] = static_cast<std::uint32_t>(f + 1);
    const Frames other(80000, 0xABCDEF);
    struct Place {
        const char* name;
        std::size_t at;  // frames before it
        std::size_t removed;
        std::size_t added;
    };
    const Place places[] = {
        {"an insertion across the first block's edge in B", 65530, 0, 37},
        {"a deletion across the second block's edge in A", 131020, 100, 0},
        {"a change across the third block's edge", 196590, 60, 60},
        {"an insertion longer than the first lookahead", 100000, 0, 5000},
        {"a deletion longer than a block", 100000, 70000, 0},
        {"an insertion longer than a block", 100000, 0, 70000},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        const Frames b =
            Spliced(base, place.at, place.removed, Frames(other.begin(), other.begin() + place.added));
        const Aligned aligned = Align(FileOf(base), FileOf(b));
        EXPECT_EQ(aligned.fault, "");
        EXPECT_TRUE(aligned.outcome.allAligned);
        ASSERT_EQ(aligned.hunks.size(), 1u);
        EXPECT_EQ(aligned.hunks[0].aFirst, static_cast<std::int32_t>(place.at + 1));
        EXPECT_EQ(aligned.hunks[0].bFirst, static_cast<std::int32_t>(place.at + 1));
        EXPECT_EQ(aligned.hunks[0].aCount, place.removed);
        EXPECT_EQ(aligned.hunks[0].bCount, place.added);
    }
}

// A stretch too unlike to align in one lookahead is set frame by frame over
// several; with the stretch after it up to the next equal frame, it is one place.
TEST(MovieAlign, AStretchSetFrameByFrameIsOneHunkToTheNextEqualFrame)
{
    std::mt19937 random(13);
    const Frames base = RandomFrames(200000, random);
    const Frames b = Spliced(base, 50000, 10000, RandomFrames(10000, random));
    const Aligned aligned = Align(FileOf(base), FileOf(b), 64 << 10);
    EXPECT_EQ(aligned.fault, "");
    EXPECT_FALSE(aligned.outcome.allAligned);
    ASSERT_EQ(aligned.hunks.size(), 1u);
    EXPECT_TRUE(aligned.hunks[0].notAligned);
    EXPECT_EQ(aligned.hunks[0].aFirst, 50001);
    EXPECT_EQ(aligned.hunks[0].bFirst, 50001);
    EXPECT_EQ(aligned.hunks[0].aCount, 10000u);
    EXPECT_EQ(aligned.hunks[0].bCount, 10000u);
    EXPECT_EQ(aligned.outcome.hunks, 1u);
    EXPECT_EQ(aligned.outcome.changed, 10000u);
}

// Past the first lookahead nothing in common is looked for by hashing where
// no frames in a row are common; where some are, far on, the anchor is still
// found there and the unlike stretch before it alone is set frame by frame.
TEST(MovieAlign, UnlikeStretchesPastTheFirstLookaheadAreSetFrameByFrameUpToWhereTheyMeet)
{
    std::mt19937 random(17);
    const Frames common = RandomFrames(100000, random);
    struct Pair {
        const char* name;
        Frames a;
        Frames b;
        std::uint32_t unlikeA;
        std::uint32_t unlikeB;
    };
    // Frames of one side (0 or 1, their top bit): none is a frame of the
    // other side, so that no offset of an unlike stretch is equal by chance
    // (RandomFrames starts every run with the same frames).
    const auto unlike = [&](std::size_t count, std::uint32_t side) {
        Frames frames = RandomFrames(count, random, 1 << 23);
        for (std::uint32_t& frame : frames) frame |= side << 23;
        return frames;
    };
    Pair pairs[] = {
        {"unrelated throughout", unlike(150000, 0), unlike(150010, 1), 150000, 150010},
        {"unrelated, then the same", unlike(50000, 0), unlike(50000, 1), 50000, 50000},
    };
    pairs[1].a.insert(pairs[1].a.end(), common.begin(), common.end());
    pairs[1].b.insert(pairs[1].b.end(), common.begin(), common.end());
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const Aligned aligned = Align(FileOf(pair.a), FileOf(pair.b));
        EXPECT_EQ(aligned.fault, "");
        EXPECT_FALSE(aligned.outcome.allAligned);
        ASSERT_EQ(aligned.hunks.size(), 1u);
        EXPECT_TRUE(aligned.hunks[0].notAligned);
        EXPECT_EQ(aligned.hunks[0].aFirst, 1);
        EXPECT_EQ(aligned.hunks[0].aCount, pair.unlikeA);
        EXPECT_EQ(aligned.hunks[0].bCount, pair.unlikeB);
    }

    // Common frames only a little longer than an anchor, far from where
    // they part and off the frames looked at first, still make one.
    Frames a = unlike(50007, 0);
    Frames b = unlike(50007, 1);
    a.insert(a.end(), common.begin(), common.begin() + 33);
    b.insert(b.end(), common.begin(), common.begin() + 33);
    const Frames restA = unlike(60000, 0);
    const Frames restB = unlike(60000, 1);
    a.insert(a.end(), restA.begin(), restA.end());
    b.insert(b.end(), restB.begin(), restB.end());
    const Aligned aligned = Align(FileOf(a), FileOf(b));
    EXPECT_EQ(aligned.fault, "");
    ASSERT_EQ(aligned.hunks.size(), 2u);
    EXPECT_EQ(aligned.hunks[0].aCount, 50007u);
    EXPECT_EQ(aligned.hunks[1].aFirst, 50007 + 33 + 1);
    EXPECT_EQ(aligned.hunks[1].aCount, 60000u);

    // No anchor fits between frames changed every 31st, yet so few changes
    // still align, each its own place.
    Frames numbered(300000);
    for (std::size_t f = 0; f < numbered.size(); ++f) numbered[f] = static_cast<std::uint32_t>(f + 1);
    Frames sparse = numbered;
    std::uint64_t changes = 0;
    for (std::size_t f = 290000; f < sparse.size(); f += 31, ++changes) sparse[f] = 0xEEEEEE;
    const Aligned few = Align(FileOf(numbered), FileOf(sparse));
    EXPECT_EQ(few.fault, "");
    EXPECT_TRUE(few.outcome.allAligned);
    EXPECT_EQ(few.outcome.hunks, changes);
    EXPECT_EQ(few.outcome.changed, changes);
}

// Past the first lookahead, common frames as long as an anchor make one
// wherever they stand against the frames looked at first, and one fewer
// never does: the stretch is then set frame by frame whole (B a frame or
// more on, so that they are not equal at the same offsets).
TEST(MovieAlign, CommonFramesFarOnMakeAnAnchorFromItsLengthOnWhereverTheyStand)
{
    std::mt19937 random(23);
    const auto unlike = [&](std::size_t count, std::uint32_t side) {
        Frames frames = RandomFrames(count, random, 1 << 23);
        for (std::uint32_t& frame : frames) frame |= side << 23;
        return frames;
    };
    Frames common(33);
    for (std::size_t f = 0; f < common.size(); ++f) common[f] = static_cast<std::uint32_t>(0x800000 + f);
    const Frames restA = unlike(60000, 0);
    const Frames restB = unlike(60000, 1);
    for (const std::size_t length : {std::size_t{31}, std::size_t{32}}) {
        for (std::size_t shift = 1; shift <= 16; ++shift) {
            SCOPED_TRACE(std::to_string(length) + " common frames, B " + std::to_string(shift) +
                         " frames on");
            Frames a = unlike(50000, 0);
            Frames b = unlike(50000 + shift, 1);
            for (Frames* side : {&a, &b}) {
                side->insert(side->end(), common.begin(),
                             common.begin() + static_cast<std::ptrdiff_t>(length));
                side->insert(side->end(), (side == &a ? restA : restB).begin(),
                             (side == &a ? restA : restB).end());
            }
            const Aligned aligned = Align(FileOf(a), FileOf(b));
            EXPECT_EQ(aligned.fault, "");
            if (length == 31) {
                ASSERT_EQ(aligned.hunks.size(), 1u);
                EXPECT_EQ(aligned.hunks[0].aCount, a.size());
                EXPECT_EQ(aligned.hunks[0].bCount, b.size());
            } else {
                ASSERT_EQ(aligned.hunks.size(), 2u);
                EXPECT_EQ(aligned.hunks[0].aCount, 50000u);
                EXPECT_EQ(aligned.hunks[0].bCount, 50000u + shift);
                EXPECT_EQ(aligned.hunks[1].aFirst, static_cast<std::int32_t>(50000 + length + 1));
            }
        }
    }
}

TEST(MovieAlign, MoviesOfOtherFormatsDifferInEveryFrame)
{
    std::mt19937 random(2);
    const Frames frames = RandomFrames(50, random);
    const Aligned aligned =
        Align(FileOf(frames), FileOf(Spliced(frames, 0, 0, {1, 2})), MovieAlign::kMemoryBound, true, false);
    EXPECT_TRUE(aligned.outcome.formatsDiffer);
    ASSERT_EQ(aligned.hunks.size(), 1u);
    EXPECT_EQ(aligned.hunks[0].aCount, 50u);
    EXPECT_EQ(aligned.hunks[0].bCount, 52u);
    EXPECT_EQ(aligned.outcome.changed, 50u);
    EXPECT_EQ(aligned.outcome.inserted, 2u);
}

class StopAt : public ChangeProgress {
public:
    void Begin(const std::string&, std::uint64_t total, bool cancellable) override
    {
        m_total = total;
        m_cancellable = cancellable;
    }
    bool Advance(std::uint64_t) override { return ++m_advances < 2; }
    void End() override {}

    std::uint64_t m_total = 0;
    bool m_cancellable = false;
    int m_advances = 0;
};

TEST(MovieAlign, CancelStopsAndAReadFailureNamesTheMovie)
{
    std::mt19937 random(9);
    const Frames base = RandomFrames(300000, random);
    const File a = FileOf(base);
    const File b = FileOf(Spliced(base, 290000, 0, {1}));
    MovieAlign align({ReaderOf(a), FrameCountOf(a), true}, {ReaderOf(b), FrameCountOf(b), true});
    StopAt progress;
    int hunks = 0;
    const AlignOutcome stopped = align.Run([&](const AlignHunk&) { return ++hunks > 0; }, &progress);
    EXPECT_EQ(stopped.kind, CompareOutcome::Kind::Stopped);
    EXPECT_EQ(progress.m_total, 600001u);
    EXPECT_TRUE(progress.m_cancellable);
    EXPECT_EQ(hunks, 0);

    const RecordReader failing = [](std::int32_t, std::span<std::uint8_t>) -> Result<std::size_t> {
        return FileError{FileErrorCodes::DiskFull};
    };
    MovieAlign broken({ReaderOf(a), FrameCountOf(a), true}, {failing, 10, true});
    const AlignOutcome failed = broken.Run([](const AlignHunk&) { return true; }, nullptr);
    EXPECT_EQ(failed.kind, CompareOutcome::Kind::Failed);
    EXPECT_FALSE(failed.failedInA);
    EXPECT_EQ(failed.error, FileErrorCodes::DiskFull);
}

}  // namespace
}  // namespace plix
