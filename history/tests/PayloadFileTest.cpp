/*
 * Checks the writing, verifying and reading of data files in both packings, through round trips,
 * damage to chosen bytes and injected failures. Write and ReadAll run the whole sequence of calls,
 * Create, Append and Seal on one side, Open, Read and Close on the other, and hand back the first
 * failure. The tests use one channel number, so a writer or reader has to let go of it before the
 * next one opens. The tests of failing operations repeat their sequence with the nth operation
 * failing, and stop at the first n that nothing reaches.
 */
#include "history/PayloadFile.h"

#include "fileio/FaultSeam.h"
#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "history/tests/VersionOneHistory.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace plix {
namespace {

using testing::Bytes;
using testing::TempDir;

// Shared by writers and readers, so asking whether it is open afterwards shows whether either left
// its file open.
constexpr int kChannel = 5;

// The generator's output is fixed by the C++ standard, so a seed gives the same bytes on each
// platform and a failure can be repeated. The bytes hardly pack at all, which the tests of bounds
// rely on.
Bytes Pattern(std::size_t size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

constexpr Packing kPackings[] = {Packing::Runs, Packing::Zstd};

const char* NameOf(Packing packing)
{
    return packing == Packing::Zstd ? "zstd" : "runs";
}

// Writes `old` in pieces of `chunk` as data file 1 of `folder`; the first failure, or what sealing gave.
Result<PayloadWriter::Sealed> Write(FileChannels& channels, const std::string& folder, const Bytes& old,
                                    std::uint64_t maxFileBytes, std::size_t chunk = 1 << 20,
                                    Packing packing = Packing::Zstd)
{
    PayloadWriter writer(channels, kChannel);
    // A failed Create is returned without Close. The writer must already have let go of the
    // channel, which the test of failing operations checks.
    if (Status created = writer.Create(PayloadFile::PathOf(folder, 1), maxFileBytes, packing); !created)
        return FileError{created.Error()};
    // Empty contents never reach Append, so Seal alone has to make a complete file of them.
    for (std::size_t at = 0; at < old.size(); at += chunk) {
        const std::size_t count = std::min(chunk, old.size() - at);
        // After a failed Append the writer still has its file open, so it is closed here before
        // the error is passed on.
        if (Status appended = writer.Append(std::span(old).subspan(at, count)); !appended) {
            writer.Close();
            return FileError{appended.Error()};
        }
    }
    // Seal is given the folder because the folder is synced too, and that can fail like any other
    // operation.
    return writer.Seal(folder);
}

// The whole of a data file's `size` old bytes, read in pieces of `piece`; the first failure.
Result<Bytes> ReadAll(FileChannels& channels, const std::string& path, std::uint64_t size, Packing packing,
                      std::size_t piece)
{
    PayloadReader reader(channels, kChannel);
    const Result<bool> opened = reader.Open(path, size, packing);
    if (!opened) return FileError{opened.Error()};
    // Open has three outcomes: an error, false for a file that does not fit what was asked, and
    // true. False becomes the damaged code, so that callers have only one kind of failure to look
    // at.
    if (!opened.Value()) return FileError{PayloadFile::DamagedCode()};
    Bytes all;
    Bytes buffer(piece);
    // A read that fills less than the buffer marks the end. When the size is a whole number of
    // pieces, one more read gives 0 bytes and ends the loop. The piece must not be 0, or nothing
    // would ever come up short.
    for (std::uint64_t at = 0;; at += buffer.size()) {
        const Result<std::size_t> got = reader.Read(at, buffer);
        // The result of closing is dropped here, so that the read's error is the one reported.
        if (!got) {
            (void)reader.Close();
            return FileError{got.Error()};
        }
        all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got.Value()));
        if (got.Value() < buffer.size()) break;
    }
    // Closing can fail even after good reads, and the bytes are then not returned.
    if (Status closed = reader.Close(); !closed) return FileError{closed.Error()};
    return all;
}

// Blocks of every kind, each unlike the others, so that one written out of
// order or twice cannot read back the same.
Bytes MixedBlocks(std::size_t blocks, std::size_t tail)
{
    Bytes old;
    for (std::size_t block = 0; block < blocks; ++block) {
        Bytes bytes = Pattern(PayloadFile::kBlockBytes, static_cast<std::uint32_t>(block));
        // Blocks 2, 5, 8 and so on stay noise and the others repeat, so blocks that pack to very
        // different sizes follow one another. The block number is also the seed, which makes the
        // noise differ from block to block.
        if (block % 3 != 2) {
            // Records held for a few frames, as a played movie has them.
            for (std::size_t at = 0; at < bytes.size(); ++at)
                bytes[at] = bytes[at / 3 / (4 + block) * 3 + at % 3];
        }
        old.insert(old.end(), bytes.begin(), bytes.end());
    }
    // A tail of 0 adds nothing, and the contents then end exactly at a block's end.
    const Bytes last = Pattern(tail, 99);
    old.insert(old.end(), last.begin(), last.end());
    return old;
}

TEST(PayloadFile, OnlyTheNamesOfDataFilesHaveAnId)
{
    // A name has an id only when it is spelt exactly as PathOf would spell it. Leading zeros,
    // signs and spaces are refused, or two names could stand for the same file. The two long
    // numbers are the largest 64-bit value and the one after it, which must not wrap round to 0.
    const struct {
        const char* name;
        std::optional<std::uint64_t> id;
    } cases[] = {
        {"1.old", 1},
        {"4096.old", 4096},
        {"18446744073709551615.old", UINT64_MAX},
        {"18446744073709551616.old", std::nullopt},  // past 64 bits
        {"01.old", std::nullopt},
        {"+1.old", std::nullopt},
        {" 1.old", std::nullopt},
        {".old", std::nullopt},
        {"1.old.part", std::nullopt},
        {"1.OLD", std::nullopt},
        {"1old", std::nullopt},
        {"index.0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PayloadFile::IdOf(c.name), c.id);
    }
    EXPECT_EQ(PayloadFile::PathOf("/state/1-2", 12), "/state/1-2/12.old");
}

TEST(PayloadFile, WhatEitherPackingWroteReadsBackInOrderWhateverThePieces)
{
    // These are the sizes where block counting goes wrong most easily: no block at all, one short
    // block, whole blocks with no short one after them, and a last block of a single byte.
    const struct {
        const char* why;
        Bytes old;
    } contents[] = {
        {"nothing", {}},
        {"less than a block", Pattern(1000, 3)},
        {"more blocks than are packed at once, a short one last", MixedBlocks(13, 12'345)},
        {"whole blocks only", MixedBlocks(3, 0)},
        {"one byte past a block", Bytes(PayloadFile::kBlockBytes + 1, 0)},
    };
    FileChannels channels;
    for (const Packing packing : kPackings) {
        for (const auto& c : contents) {
            // The same piece size is used for appending and for reading, so neither side may
            // depend on calls that line up with the blocks.
            for (const std::size_t piece : {std::size_t{4099}, std::size_t{3} << 20}) {
                SCOPED_TRACE(std::string(NameOf(packing)) + ", " + c.why + ", pieces of " +
                             std::to_string(piece));
                TempDir dir;
                const std::string path = PayloadFile::PathOf(dir.Path(), 1);
                const Result<PayloadWriter::Sealed> sealed =
                    Write(channels, dir.Path(), c.old, UINT64_MAX, piece, packing);
                ASSERT_TRUE(sealed);
                EXPECT_EQ(sealed.Value().packing, packing);
                // Check is told the size, checksum and packing to expect, and gives the size of
                // the file itself when they all fit.
                const Result<std::optional<std::uint64_t>> checked = PayloadFile::Check(
                    channels, kChannel, path, c.old.size(), sealed.Value().checksum, packing);
                ASSERT_TRUE(checked);
                EXPECT_EQ(checked.Value(), std::filesystem::file_size(path));
                const Result<Bytes> back = ReadAll(channels, path, c.old.size(), packing, piece);
                ASSERT_TRUE(back);
                EXPECT_TRUE(back.Value() == c.old) << "the old bytes did not come back as they were";
                // ReadAll has closed its reader by now, and Check must not have left the file open
                // either.
                EXPECT_FALSE(channels.IsOpen(kChannel));
            }
        }
    }
}

// The expected bytes are rebuilt here and not taken from the reader, so the recorded file is
// tested against something independent of it.
TEST(PayloadFile, AFileAnEarlierBuildPackedInRunsStillReads)
{
    TempDir dir;
    const std::string path =
        dir.Write("1.old", Bytes(std::begin(testing::kVersionOneData1), std::end(testing::kVersionOneData1)));
    Bytes old(16);
    // The bytes repeat every 5 places, but RunPacking::Pack first looks at position 8 and needs 16
    // bytes from there. In 16 bytes it finds no repeat and makes one literal token: the tag 15,
    // then the bytes.
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(0x40 + i % 5);
    FileChannels channels;
    const Result<std::optional<std::uint64_t>> checked =
        PayloadFile::Check(channels, kChannel, path, old.size(), 0xE62E4620, Packing::Runs);
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked.Value(), sizeof testing::kVersionOneData1);
    // Pieces of 5 over 16 bytes give reads of 5, 5, 5 and 1, and the short one ends the loop.
    const Result<Bytes> back = ReadAll(channels, path, old.size(), Packing::Runs, 5);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Value(), old);
    // And what the writer packs in runs today is still that file, byte for byte.
    TempDir again;
    // Appending 3 bytes at a time must give the same file, so what is written may not depend on
    // how the caller cuts up the bytes.
    ASSERT_TRUE(Write(channels, again.Path(), old, UINT64_MAX, 3, Packing::Runs));
    EXPECT_EQ(TempDir::Read(PayloadFile::PathOf(again.Path(), 1)), TempDir::Read(path));
}

TEST(PayloadFile, AZstdBlockThatDoesNotUnpackIsDamagedAndItsNeighboursStillRead)
{
    const Bytes old = MixedBlocks(3, 0);
    TempDir dir;
    FileChannels channels;
    const Result<PayloadWriter::Sealed> sealed = Write(channels, dir.Path(), old, UINT64_MAX);
    ASSERT_TRUE(sealed);
    const Bytes written = TempDir::Read(PayloadFile::PathOf(dir.Path(), 1));
    // The second block: after the first one's header (8 bytes) and packed bytes, its own header.
    const auto sizeAt = [&](std::size_t at) {
        return std::size_t{written[at]} | std::size_t{written[at + 1]} << 8 |
               std::size_t{written[at + 2]} << 16 | std::size_t{written[at + 3]} << 24;
    };
    // A block's header is two 32-bit numbers, lowest byte first: the unpacked size, then the
    // packed size at offset 4. If the first block packs to 1000 bytes, the second header is at
    // 1008 and its frame at 1016.
    const std::size_t second = 8 + sizeAt(4);
    const std::size_t frame = second + 8;
    const std::size_t frameBytes = sizeAt(second + 4);
    // This and the next check prove that the offsets really lead to the second block before
    // anything there is damaged.
    ASSERT_EQ(sizeAt(second), PayloadFile::kBlockBytes);
    ASSERT_EQ(Bytes(written.begin() + static_cast<std::ptrdiff_t>(frame),
                    written.begin() + static_cast<std::ptrdiff_t>(frame + 4)),
              (Bytes{0x28, 0xB5, 0x2F, 0xFD}))
        << "a zstd frame";

    // All the damage stays inside the frame. The headers keep their sizes, so the reader can still
    // find the third block.
    const struct {
        const char* why;
        std::size_t from;
        std::size_t count;
    } damages[] = {
        {"its frame's magic spoilt", frame, 1},
        {"its frame's second half zeroed", frame + frameBytes / 2, frameBytes - frameBytes / 2},
        {"its whole frame zeroed", frame, frameBytes},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.why);
        TempDir run;
        Bytes damaged = written;
        // The magic starts with 0x28, so putting 0x29 there is enough to spoil it. Damage that
        // starts further in only writes zeros.
        for (std::size_t at = d.from; at < d.from + d.count; ++at) damaged[at] = at == frame ? 0x29 : 0;
        const std::string path = run.Write("1.old", damaged);
        const Result<std::optional<std::uint64_t>> checked =
            PayloadFile::Check(channels, kChannel, path, old.size(), sealed.Value().checksum, Packing::Zstd);
        ASSERT_TRUE(checked);
        EXPECT_EQ(checked.Value(), std::nullopt) << "its checksum no longer fits";

        PayloadReader reader(channels, kChannel);
        // Opening still succeeds: the damage shows only when the block is read, while the checksum
        // is left to Check.
        ASSERT_TRUE(reader.Open(path, old.size(), Packing::Zstd).Value());
        Bytes piece(100);
        const std::uint64_t blocks[] = {0, PayloadFile::kBlockBytes, 2 * PayloadFile::kBlockBytes};
        ASSERT_EQ(reader.Read(blocks[0], piece).Value(), piece.size());
        EXPECT_TRUE(std::equal(piece.begin(), piece.end(), old.begin()));
        // The same reader is used before, during and after the failure, so a block that does not
        // unpack must not leave the reader unusable.
        const Result<std::size_t> bad = reader.Read(blocks[1], piece);
        ASSERT_FALSE(bad);
        EXPECT_EQ(bad.Error(), PayloadFile::DamagedCode());
        // Pins the number itself, so that changing the code cannot go unnoticed.
        EXPECT_EQ(PayloadFile::DamagedCode(), 1074);
        ASSERT_EQ(reader.Read(blocks[2], piece).Value(), piece.size());
        EXPECT_TRUE(
            std::equal(piece.begin(), piece.end(), old.begin() + static_cast<std::ptrdiff_t>(blocks[2])));
        EXPECT_TRUE(reader.Close());
    }
}

// Reads of `count` bytes at each of `offsets` through one open reader,
// each against the bytes written; the first that differs or fails.
::testing::AssertionResult ReadsMatch(PayloadReader& reader, const Bytes& old,
                                      const std::vector<std::pair<std::uint64_t, std::size_t>>& reads)
{
    for (const auto& [at, count] : reads) {
        Bytes piece(count);
        const Result<std::size_t> got = reader.Read(at, piece);
        if (!got) return ::testing::AssertionFailure() << "the read at " << at << " failed: " << got.Error();
        // A read that runs over the end is expected to stop there: 100 bytes asked for at 10
        // before the end give 10, and at the end they give 0. No offset may lie past the end, or
        // the subtraction would wrap round.
        const std::size_t expected =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, old.size() - at));
        if (got.Value() != expected ||
            !std::equal(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(expected),
                        old.begin() + static_cast<std::ptrdiff_t>(at)))
            return ::testing::AssertionFailure()
                   << "the read of " << count << " bytes at " << at << " differs";
    }
    return ::testing::AssertionSuccess();
}

std::size_t ThreadsOfThisProcess()
{
    // Linux lists one directory here for each thread of the process, the calling one included.
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// The threads once those joined have left /proc too (a joined thread may
// still be listed for a moment), or what is left after two seconds.
std::size_t ThreadsOnceJoinedLeave(std::size_t expected)
{
    for (int tries = 0; tries < 2000 && ThreadsOfThisProcess() != expected; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Counts again instead of returning whether it worked, so that a failed expectation shows how
    // many threads were left.
    return ThreadsOfThisProcess();
}

TEST(PayloadFile, ReadAheadGivesTheBytesWrittenWhateverTheOrderOfTheReads)
{
    // More blocks than are unpacked ahead, so that the read-ahead runs dry,
    // is dropped and starts again.
    const Bytes old = MixedBlocks(17, 777);
    constexpr std::uint64_t kBlock = PayloadFile::kBlockBytes;
    // The 17 whole blocks and the short one of 777 bytes make 18.
    const std::uint64_t blocks = old.size() / kBlock + 1;
    using Reads = std::vector<std::pair<std::uint64_t, std::size_t>>;
    Reads inOrder;
    for (std::uint64_t at = 0; at < old.size(); at += 300'007) inOrder.emplace_back(at, 300'007);
    Reads backwards;
    // Testing before subtracting lets the unsigned counter go down to block 0 and stop there. The
    // offset of 5 means that reads do not start at a block's edge; in the last block 772 bytes are
    // left, fewer than asked for.
    for (std::uint64_t block = blocks; block-- > 0;) backwards.emplace_back(block * kBlock + 5, 70'000);
    // Each chunk straddling two blocks, as a shift's after-side reads the old bytes.
    Reads straddling;
    // Each read takes 3000 bytes from the end of one block and the rest from the next, so most
    // blocks are needed by two reads in a row.
    for (std::uint64_t at = kBlock - 3000; at < old.size(); at += kBlock) straddling.emplace_back(at, kBlock);
    // Forward by two and three blocks: some of those ahead are passed over.
    Reads skipping;
    for (std::uint64_t block = 0; block < blocks; block += 2 + block % 2)
        skipping.emplace_back(block * kBlock, 10);
    // Two places read in turn, as old and added bytes of one step are.
    Reads twoPlaces;
    // Blocks 0 to 7 take turns with blocks 9 to 16, so each read jumps away from where the one
    // before it ended.
    for (std::uint64_t block = 0; block < 8; ++block) {
        twoPlaces.emplace_back(block * kBlock, kBlock);
        twoPlaces.emplace_back((block + 9) * kBlock, kBlock);
    }
    Reads random;
    std::mt19937_64 pick(7);
    // The remainder keeps each offset inside the contents, as ReadsMatch requires, and the lengths
    // run from 1 byte to three blocks. The fixed seed makes a failure repeatable.
    for (int i = 0; i < 60; ++i) random.emplace_back(pick() % old.size(), 1 + pick() % (3 * kBlock));
    // After the end, then back to the start, in order again.
    Reads pastTheEndAndBack{{old.size() - 10, 100}, {old.size(), 100}, {0, kBlock}, {kBlock, 2 * kBlock}};

    const struct {
        const char* why;
        // Refers to the lists above without copying them, so they have to outlive this table.
        const Reads& reads;
    } cases[] = {
        {"in order", inOrder},
        {"backwards", backwards},
        {"straddling blocks", straddling},
        {"skipping blocks", skipping},
        {"two places in turn", twoPlaces},
        {"at random", random},
        {"past the end and back", pastTheEndAndBack},
    };
    FileChannels channels;
    for (const Packing packing : kPackings) {
        TempDir dir;
        const std::string path = PayloadFile::PathOf(dir.Path(), 1);
        ASSERT_TRUE(Write(channels, dir.Path(), old, UINT64_MAX, 1 << 20, packing));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(NameOf(packing)) + ", " + c.why);
            // Each order gets a reader of its own, so that no blocks unpacked for one case can
            // help or upset the next.
            PayloadReader reader(channels, kChannel);
            ASSERT_TRUE(reader.Open(path, old.size(), packing).Value());
            EXPECT_TRUE(ReadsMatch(reader, old, c.reads));
            EXPECT_TRUE(reader.Close());
        }
    }
}

TEST(PayloadFile, ADamagedBlockFailsOnlyWhereItIsReadAheadOrNot)
{
    const Bytes old = MixedBlocks(12, 0);
    constexpr std::size_t kDamaged = 5;
    TempDir dir;
    FileChannels channels;
    ASSERT_TRUE(Write(channels, dir.Path(), old, UINT64_MAX));
    Bytes damaged = TempDir::Read(PayloadFile::PathOf(dir.Path(), 1));
    // Block 5's frame, past its header: the sizes in the headers stay as they were.
    std::size_t at = 0;
    // Steps over blocks 0 to 4 by adding 8 for the header and the packed size stored in it, which
    // leaves the offset at block 5's header.
    for (std::size_t block = 0; block < kDamaged; ++block)
        at += 8 + (std::size_t{damaged[at + 4]} | std::size_t{damaged[at + 5]} << 8 |
                   std::size_t{damaged[at + 6]} << 16 | std::size_t{damaged[at + 7]} << 24);
    // Flipping every bit is sure to change the byte, whatever it was.
    damaged[at + 8] ^= 0xFF;  // its frame's magic
    const std::string path = dir.Write("2.old", damaged);

    // Every read outside the block gives its bytes, before and after the
    // failure, in order (from the blocks read ahead) and backwards (read one by one).
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "in order");
        PayloadReader reader(channels, kChannel);
        ASSERT_TRUE(reader.Open(path, old.size(), Packing::Zstd).Value());
        constexpr std::size_t kPiece = 1 << 18;
        const std::size_t pieces = old.size() / kPiece;
        for (std::size_t n = 0; n < pieces; ++n) {
            const std::uint64_t from = std::uint64_t{backwards ? pieces - 1 - n : n} * kPiece;
            SCOPED_TRACE("at " + std::to_string(from));
            // Looking at the first byte alone is enough only while a block is a whole number of
            // pieces; otherwise a piece could start before block 5 and run into it.
            if (from / PayloadFile::kBlockBytes == kDamaged) {
                Bytes piece(kPiece);
                const Result<std::size_t> bad = reader.Read(from, piece);
                // Each piece that starts in the block has to fail, not just the first, so the
                // reader may not treat the block as done after reporting it once.
                ASSERT_FALSE(bad);
                EXPECT_EQ(bad.Error(), PayloadFile::DamagedCode());
            } else {
                EXPECT_TRUE(ReadsMatch(reader, old, {{from, kPiece}}));
            }
        }
        EXPECT_TRUE(reader.Close());
    }
}

TEST(PayloadFile, AFailedReadOfABlockReadAheadIsReportedWhenThatBlockIsAskedFor)
{
    const Bytes old = MixedBlocks(10, 100);
    TempDir dir;
    const std::string path = PayloadFile::PathOf(dir.Path(), 1);
    {
        // The file is written once through channels of its own, so none of these operations is
        // counted by the faults armed below.
        FileChannels writing;
        ASSERT_TRUE(Write(writing, dir.Path(), old, UINT64_MAX));
    }
    constexpr std::size_t kPiece = 1 << 19;
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE("read " + std::to_string(n) + " of the blocks fails");
        FileChannels channels;
        PayloadReader reader(channels, kChannel);
        ASSERT_TRUE(reader.Open(path, old.size(), Packing::Zstd).Value());
        // Armed only after Open has succeeded, so n counts from the first operation after it.
        channels.Faults().Arm(n, 57);
        int failures = 0;
        for (std::uint64_t at = 0; at < old.size(); at += kPiece) {
            SCOPED_TRACE("at " + std::to_string(at));
            Bytes piece(kPiece);
            const Result<std::size_t> got = reader.Read(at, piece);
            if (!got) {
                EXPECT_EQ(got.Error(), 57);
                ++failures;
                // Reading goes on after the failure. The fault strikes only once, so later pieces
                // must give their bytes again, even where they need the block that failed.
                continue;
            }
            const std::size_t count = std::min<std::size_t>(kPiece, old.size() - at);
            ASSERT_EQ(got.Value(), count);
            EXPECT_TRUE(std::equal(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(count),
                                   old.begin() + static_cast<std::ptrdiff_t>(at)));
        }
        const Status closed = reader.Close();
        const bool fired = channels.Faults().Fired();
        // The fault was never reached, so n is past the last operation and everything must have
        // worked. The file has 11 blocks, ten whole and one of 100 bytes, so at least 11
        // operations must have come before this round.
        if (!fired) {
            EXPECT_EQ(failures, 0);
            EXPECT_TRUE(closed);
            EXPECT_GT(n, 11u) << "every block is read";
            break;
        }
        // Exactly one read failed, or else the closing.
        EXPECT_EQ(failures + (closed ? 0 : 1), 1);
    }
}

TEST(PayloadFile, AReaderClosedOrGoneWhileUnpackingAheadLeavesNoThread)
{
    const Bytes old = MixedBlocks(20, 0);
    TempDir dir;
    FileChannels channels;
    const std::string path = PayloadFile::PathOf(dir.Path(), 1);
    ASSERT_TRUE(Write(channels, dir.Path(), old, UINT64_MAX));
    // Taken after the writing and before there is any reader, as the count to which each closed or
    // destroyed reader has to return.
    const std::size_t before = ThreadsOfThisProcess();
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "destroyed open");
        {
            PayloadReader reader(channels, kChannel);
            ASSERT_TRUE(reader.Open(path, old.size(), Packing::Zstd).Value());
            // Ten bytes from the first block are enough to set off the unpacking of those after
            // it, and far too few to use them up, so the reader is stopped while blocks are still
            // ahead.
            ASSERT_TRUE(ReadsMatch(reader, old, {{0, 10}}));
            EXPECT_GT(ThreadsOfThisProcess(), before) << "nothing was unpacked ahead";
            if (closed) {
                EXPECT_TRUE(reader.Close());
                EXPECT_EQ(ThreadsOnceJoinedLeave(before), before);
                // And opened again, it reads ahead anew.
                ASSERT_TRUE(reader.Open(path, old.size(), Packing::Zstd).Value());
                EXPECT_TRUE(ReadsMatch(reader, old, {{0, 3 << 20}}));
                EXPECT_TRUE(reader.Close());
            }
        }
        // In the second round no one called Close, so the destructor alone must have ended and
        // joined the threads.
        EXPECT_EQ(ThreadsOnceJoinedLeave(before), before);
        (void)channels.Close(kChannel);
    }
}

TEST(PayloadFile, TheBoundCountsTheWholeFileAndNothingPastItIsWritten)
{
    // Three blocks, two of them repeating: they pack to a fraction of their size.
    Bytes old(3 * PayloadFile::kBlockBytes + 5, 0x5A);
    const Bytes noise = Pattern(200'000, 1);
    // Only the second block gets the noise, so nearly all of the packed file is that block, while
    // the blank ones shrink to almost nothing.
    std::copy(noise.begin(), noise.end(), old.begin() + PayloadFile::kBlockBytes);
    FileChannels channels;
    for (const Packing packing : kPackings) {
        SCOPED_TRACE(NameOf(packing));
        TempDir dir;
        const Result<PayloadWriter::Sealed> free =
            Write(channels, dir.Path(), old, UINT64_MAX, 1 << 20, packing);
        ASSERT_TRUE(free);
        const std::uint64_t size = std::filesystem::file_size(PayloadFile::PathOf(dir.Path(), 1));
        // The size reported on sealing is that of the file on disk, block headers and trailer
        // included, and the bound is held against the same number.
        EXPECT_EQ(free.Value().fileBytes, size);
        EXPECT_LT(size, old.size() / 10);
        const Result<std::optional<std::uint64_t>> checked =
            PayloadFile::Check(channels, kChannel, PayloadFile::PathOf(dir.Path(), 1), old.size(),
                               free.Value().checksum, packing);
        ASSERT_TRUE(checked);
        EXPECT_EQ(checked.Value(), size);

        // The bound itself is still allowed: a file of exactly that size fits, and one byte less
        // fails. The last case is too small even for a file without blocks.
        const struct {
            const char* why;
            std::uint64_t bound;
            std::size_t chunk;
            bool fits;
        } cases[] = {
            {"exactly the file's size", size, 1 << 20, true},
            {"a byte less, found only at the trailer", size - 1, 1 << 20, false},
            {"less than the first blocks, in small pieces", 1000, 4099, false},
            {"less than the trailer alone", 19, 1 << 20, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.why);
            TempDir run;
            const Result<PayloadWriter::Sealed> sealed =
                Write(channels, run.Path(), old, c.bound, c.chunk, packing);
            const std::string path = PayloadFile::PathOf(run.Path(), 1);
            if (c.fits) {
                ASSERT_TRUE(sealed);
                // A bound that is only just enough must not change what is written.
                EXPECT_EQ(TempDir::Read(path), TempDir::Read(PayloadFile::PathOf(dir.Path(), 1)));
                continue;
            }
            ASSERT_FALSE(sealed);
            EXPECT_EQ(sealed.Error(), FileErrorCodes::FileTooLarge);
            EXPECT_LE(std::filesystem::file_size(path), c.bound) << "bytes past the bound were written";
            // Running into the bound must leave the channel closed, as any other failure does.
            EXPECT_FALSE(channels.IsOpen(kChannel));
        }

        // Found by the append that fills the block past the bound, before the caller reads on,
        // whether the block is packed on the caller's thread (the first ones) or on another.
        const std::span blank(old.data(), PayloadFile::kBlockBytes);
        // A view of the second block, the one with the noise. It is exactly one block long, so
        // appending it fills a block and its packed size can be known at once.
        const std::span noisy(old.data() + PayloadFile::kBlockBytes, PayloadFile::kBlockBytes);
        for (const std::size_t blanks : {1, 8}) {
            SCOPED_TRACE(std::to_string(blanks) + " blank blocks before");
            TempDir run;
            PayloadWriter writer(channels, kChannel);
            ASSERT_TRUE(writer.Create(PayloadFile::PathOf(run.Path(), 1), 1000, packing));
            // The blank blocks have to stay under the bound of 1000 together. In runs each packs
            // to 14 bytes, a tag with 8 literals and a 5-byte repeat token, so eight of them take
            // 112 besides their headers.
            for (std::size_t i = 0; i < blanks; ++i) ASSERT_TRUE(writer.Append(blank));
            const Status past = writer.Append(noisy);
            ASSERT_FALSE(past);
            EXPECT_EQ(past.Error(), FileErrorCodes::FileTooLarge);
            writer.Close();
        }
    }
}

TEST(PayloadFile, EveryFailingOperationOfWritingOneIsReported)
{
    // The sync of the folder at the end is as much part of it as the file's own sync.
    const Bytes old = Pattern(PayloadFile::kBlockBytes + 10, 2);
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE("operation " + std::to_string(n));
        TempDir dir;
        FileChannels channels;
        // Armed before Create, so the opening of the file is among the operations that fail in
        // turn.
        channels.Faults().Arm(n, 57);
        const Result<PayloadWriter::Sealed> sealed = Write(channels, dir.Path(), old, UINT64_MAX);
        if (!channels.Faults().Fired()) {
            EXPECT_TRUE(sealed);
            // Nothing failed in this round, so n is one more than the number of operations; at
            // least five must have been counted.
            EXPECT_GT(n, 5u);
            break;
        }
        ASSERT_FALSE(sealed);
        EXPECT_EQ(sealed.Error(), 57);
        // Whichever operation failed, the channel must be free again, through Write's own Close or
        // the writer's.
        EXPECT_FALSE(channels.IsOpen(kChannel));
    }
}

TEST(PayloadFile, RemovingOthersTouchesOnlyDataFilesNotKept)
{
    TempDir dir;
    // 07.old looks like a data file, but IdOf gives it no id, so it has to stay while 7.old goes.
    // The part file, the index and the notes stay for the same reason.
    for (const char* name : {"1.old", "2.old", "7.old", "07.old", "3.old.part", "index.0", "notes"})
        dir.Write(name, {1});
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0700), 0);
    dir.Write("sub/5.old", {1});
    FileChannels channels;
    // Id 9 has no file here, and keeping a file that is missing must not be a failure.
    const std::uint64_t keep[] = {2, 9};
    PayloadFile::RemoveOthers(channels, dir.Path(), keep);
    EXPECT_EQ(dir.Entries(),
              (std::vector<std::string>{"07.old", "2.old", "3.old.part", "index.0", "notes", "sub"}));
    EXPECT_EQ(TempDir::Read(dir.File("sub/5.old")), Bytes{1}) << "only the folder itself is looked at";

    PayloadFile::RemoveOthers(channels, dir.File("missing"), keep);  // nothing to list is no failure
}

}  // namespace
}  // namespace plix
