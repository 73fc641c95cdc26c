/*
 * Makes record edits on a movie file and compares the bytes on disk with a model that writes one
 * byte at a time. SingleWriteOrder lists those writes and AfterWrites replays the first few or all
 * of them: a successful edit must equal the full replay, a failed one some prefix of it. Small
 * chunk sizes put chunk edges inside short ranges. Faults are armed after the movie is opened and
 * disarmed before the file is read back. The last test applies keep and set masks and strides by
 * the same byte-by-byte rule.
 */
#include "changes/RecordEdits.h"
#include "fileio/FaultSeam.h"
#include "record/tests/OpenMovie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace plix {
namespace {

using testing::Bytes;
using testing::MovieBytes;
using testing::OpenMovie;

// Three different values, so a byte written to the wrong place in its record does not pass for the
// right one.
constexpr FrameBytes kPattern{0x5A, 0xA5, 0x3C};

// Takes the same two steps as a real insertion, OverwriteEdit and then ApplyRecordEdit; only the
// chunk size can be made smaller.
Status Insert(MovieFile& movie, std::int32_t first, std::int32_t last, const FrameBytes& bytes,
              const ByteSelection& selection, std::int32_t chunk = kEditChunkFrames)
{
    return ApplyRecordEdit(movie, OverwriteEdit(first, last, bytes, selection), chunk);
}

struct ByteWrite {
    std::uint64_t offset;
    std::uint8_t value;
};

// The insertion as the plain rule states it: one byte at a time, frame by
// frame, byte 1, 2, 3 within a frame.
std::vector<ByteWrite> SingleWriteOrder(std::int32_t first, std::int32_t last, const ByteSelection& selection)
{
    std::vector<ByteWrite> writes;
    // Records start at byte 64 and take 3 bytes, with frames counted from 1: byte 3 of frame 2 is
    // at 64 + 3 + 2 = 69. A range whose last frame is below its first gives no writes.
    for (std::int64_t frame = first; frame <= last; ++frame)
        for (std::size_t b = 0; b < 3; ++b)
            if (selection[b])
                writes.push_back({static_cast<std::uint64_t>(64 + 3 * (frame - 1) + b), kPattern[b]});
    return writes;
}

// `file` after the first `count` of `writes`; a write past the end fills the
// gap before it with zeros, as the file system does.
Bytes AfterWrites(Bytes file, const std::vector<ByteWrite>& writes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        // In a 70-byte file, which holds 2 frames, byte 2 of frame 3 goes to offset 71: the file
        // grows to 72 bytes and offset 70 becomes 0.
        if (writes[i].offset >= file.size()) file.resize(writes[i].offset + 1, 0);
        file[writes[i].offset] = writes[i].value;
    }
    return file;
}

std::string Describe(const ByteSelection& selection)
{
    std::string text = "bytes";
    for (std::size_t b = 0; b < 3; ++b)
        if (selection[b]) text += ' ' + std::to_string(b + 1);
    return selection == ByteSelection{} ? "no byte" : text;
}

std::vector<ByteSelection> AllSelections()
{
    std::vector<ByteSelection> all;
    // Bits 0, 1 and 2 of the mask pick bytes 1, 2 and 3, so mask 5 picks bytes 1 and 3. Mask 0, no
    // byte at all, is included.
    for (int mask = 0; mask < 8; ++mask) all.push_back({(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0});
    return all;
}

// `length` is the file's size in bytes, and both ends of the frame range belong to it.
struct RangeCase {
    const char* why;
    std::size_t length;
    std::int32_t first;
    std::int32_t last;
};

TEST(OverwriteEdit, MatchesSingleByteWritesForEverySelection)
{
    // With 64 + 36 + 2 = 102 bytes, frame 13 starts at offset 100 and has its first two bytes;
    // byte 3 falls on offset 102 and makes the file 103 long. In the last case a selection of byte
    // 2 alone ends at offset 80, so a 70-byte file grows to 81 and the skipped bytes in the new
    // part are 0.
    const RangeCase cases[] = {
        {"the whole of a movie of whole records", 64 + 3 * 12, 1, 12},
        {"a trailing byte that is no frame stays untouched", 64 + 3 * 12 + 1, 1, 12},
        {"a short last record gains only the selected byte 3", 64 + 3 * 12 + 2, 1, 13},
        {"only the short last record", 64 + 3 * 12 + 2, 13, 13},
        {"one frame in the middle", 64 + 3 * 12, 7, 7},
        {"the first frame only", 64 + 3 * 12, 1, 1},
        {"a range inside the movie", 64 + 3 * 12, 4, 10},
        {"a range running past a shorter file fills gaps with zeros", 64 + 3 * 2, 2, 6},
    };
    for (const RangeCase& c : cases) {
        for (const ByteSelection& selection : AllSelections()) {
            // Chunks of 1 put an edge between all frames, 2 and 5 leave a shorter last chunk in
            // some ranges, and the default takes each of these ranges in one go.
            for (std::int32_t chunk : {1, 2, 5, kEditChunkFrames}) {
                SCOPED_TRACE(::testing::Message()
                             << c.why << ", " << Describe(selection) << ", chunks of " << chunk << " frames");
                const Bytes before = MovieBytes(c.length);
                // Each combination gets a fresh file, because the edit changes it.
                OpenMovie open(before);
                const Status done = Insert(open.movie, c.first, c.last, kPattern, selection, chunk);
                ASSERT_TRUE(done.Ok()) << done.Error();
                const auto writes = SingleWriteOrder(c.first, c.last, selection);
                EXPECT_EQ(open.OnDisk(), AfterWrites(before, writes, writes.size()));
            }
        }
    }
}

TEST(OverwriteEdit, CrossesTheDefaultChunkEdgeExactly)
{
    // The file holds 262144 + 5 whole records and 2 bytes of one more, so the range up to frames +
    // 1 is longer than one default chunk and ends on the short record.
    const std::int32_t frames = kEditChunkFrames + 5;
    const Bytes before = MovieBytes(64 + 3 * static_cast<std::size_t>(frames) + 2);
    // The length is left 0 here, as both ranges use the one file built above.
    const RangeCase ranges[] = {
        {"a few frames either side of the edge", 0, kEditChunkFrames - 2, kEditChunkFrames + 3},
        {"from the first to the short last record", 0, 1, frames + 1},
    };
    for (const RangeCase& range : ranges) {
        for (const ByteSelection& selection :
             {ByteSelection{true, true, true}, ByteSelection{false, true, false},
              ByteSelection{true, false, true}}) {
            SCOPED_TRACE(::testing::Message() << range.why << ", " << Describe(selection));
            OpenMovie open(before);
            const Status done = Insert(open.movie, range.first, range.last, kPattern, selection);
            ASSERT_TRUE(done.Ok()) << done.Error();
            const auto writes = SingleWriteOrder(range.first, range.last, selection);
            // Compared as a plain bool, so a mismatch tells only that the files differ and not
            // where.
            EXPECT_TRUE(open.OnDisk() == AfterWrites(before, writes, writes.size()));
        }
    }
}

TEST(OverwriteEdit, NoSelectedByteTouchesNothing)
{
    const Bytes before = MovieBytes(64 + 3 * 10);
    OpenMovie open(before);
    // The fault waits for the very first file operation. That it never fires shows that the edit
    // did no operation the seam counts, neither a write nor a sync.
    open.channels.Faults().Arm(1, 75, FaultSeam::Mode::Persistent);
    const Status done = Insert(open.movie, 3, 8, kPattern, ByteSelection{});
    ASSERT_TRUE(done.Ok()) << done.Error();
    EXPECT_FALSE(open.channels.Faults().Fired());
    open.channels.Faults().Disarm();
    EXPECT_EQ(open.OnDisk(), before);
}

TEST(OverwriteEdit, AnEmptyRangeWritesNothing)
{
    const Bytes before = MovieBytes(64 + 3 * 10);
    OpenMovie open(before);
    open.channels.Faults().Arm(1, 75, FaultSeam::Mode::Persistent);
    // A last frame one below the first is an accepted empty range: the result is success, not an
    // error.
    const Status done = Insert(open.movie, 6, 5, kPattern, ByteSelection{true, true, true});
    ASSERT_TRUE(done.Ok()) << done.Error();
    EXPECT_FALSE(open.channels.Faults().Fired());
    open.channels.Faults().Disarm();
    EXPECT_EQ(open.OnDisk(), before);
}

TEST(OverwriteEdit, FailsWithoutWritingWhenChannelOneHoldsNoFile)
{
    const Bytes before = MovieBytes(64 + 3 * 10);
    OpenMovie open(before);
    // The file stays on disk after the close, so it can still be compared once the edit has
    // failed.
    ASSERT_TRUE(open.movie.Close().Ok());
    const Status done = Insert(open.movie, 1, 10, kPattern, ByteSelection{true, true, true});
    ASSERT_FALSE(done.Ok());
    EXPECT_NE(done.Error(), 0);
    EXPECT_EQ(open.OnDisk(), before);
}

// Every file operation of the insertion is made to fail in turn. Each failure
// must come back with its code and leave the file as some prefix of the
// single-byte order; the prefixes grow with the failing operation, and a
// failing sync after all writes is still a failure.
TEST(OverwriteEdit, AFailureLeavesAPrefixOfTheSingleByteOrder)
{
    struct FailureCase {
        const char* why;
        FaultSeam::Mode mode;
        int code;
    };
    // Each mode has its own code, which ties the error that comes back to the fault that was
    // armed.
    const FailureCase failures[] = {
        {"one operation fails", FaultSeam::Mode::Transient, 75},
        {"the disk goes away for good", FaultSeam::Mode::Persistent, 57},
        {"a write stops part way", FaultSeam::Mode::ShortWrite, 61},
    };
    struct Scenario {
        const char* why;
        std::size_t length;
        std::int32_t first;
        std::int32_t last;
        std::int32_t chunk;
    };
    // In the first scenario 11 frames in chunks of 3 make four rounds, the last of 2 frames, so
    // faults fall between chunks as well. Its 96 bytes end just before byte 3 of frame 11, so that
    // write lengthens the file. The second scenario stays within one chunk and must still show a
    // partly written file.
    const Scenario scenarios[] = {
        {"11 frames in chunks of 3, the last lacking byte 3", 64 + 3 * 10 + 2, 1, 11, 3},
        {"a range running past a 2-frame file, one chunk", 64 + 3 * 2, 1, 6, 10},
    };
    for (const Scenario& scenario : scenarios) {
        const Bytes before = MovieBytes(scenario.length);
        for (const FailureCase& failure : failures) {
            for (const ByteSelection& selection :
                 {ByteSelection{true, true, true}, ByteSelection{true, false, false},
                  ByteSelection{false, true, true}}) {
                SCOPED_TRACE(::testing::Message()
                             << scenario.why << ", " << failure.why << ", " << Describe(selection));
                const auto writes = SingleWriteOrder(scenario.first, scenario.last, selection);
                // Holds one more state than there are writes: index 0 is the untouched file, the
                // last index the finished edit.
                std::vector<Bytes> prefixes;
                for (std::size_t count = 0; count <= writes.size(); ++count)
                    prefixes.push_back(AfterWrites(before, writes, count));

                // The prefix length found for each failing operation, in the order of the
                // operations.
                std::vector<std::size_t> reached;
                // The number of operations is not known beforehand, so the fault moves one further
                // each time until the edit finishes without meeting it. That last round must
                // succeed and ends the loop.
                for (std::uint64_t nth = 1;; ++nth) {
                    SCOPED_TRACE(::testing::Message() << "operation " << nth << " fails");
                    ASSERT_LT(nth, 100u) << "the insertion never got past the fault";
                    // A new movie for each round, so that the edit starts from the same bytes
                    // whichever operation fails.
                    OpenMovie open(before);
                    open.channels.Faults().Arm(nth, failure.code, failure.mode);
                    const Status done = Insert(open.movie, scenario.first, scenario.last, kPattern, selection,
                                               scenario.chunk);
                    if (!open.channels.Faults().Fired()) {
                        ASSERT_TRUE(done.Ok()) << done.Error();
                        break;
                    }
                    ASSERT_FALSE(done.Ok()) << "a failure was reported as success";
                    EXPECT_EQ(done.Error(), failure.code);
                    open.channels.Faults().Disarm();
                    const Bytes after = open.OnDisk();
                    // Takes the shortest prefix that matches. Two neighbours are equal when a
                    // write stores the value already there. When none matches, the search stops at
                    // the size and the assertion below fails.
                    std::size_t prefix = 0;
                    while (prefix < prefixes.size() && prefixes[prefix] != after) ++prefix;
                    ASSERT_LT(prefix, prefixes.size()) << "the file is no prefix of the single-byte order";
                    reached.push_back(prefix);
                }
                ASSERT_FALSE(reached.empty());
                // Equal neighbours are allowed, since an operation that adds no byte to the file
                // leaves the same prefix as the one before.
                EXPECT_TRUE(std::is_sorted(reached.begin(), reached.end()));
                // When the first operation fails nothing may have been written, even if the fault
                // is a short write.
                EXPECT_EQ(reached.front(), 0u);
                EXPECT_EQ(reached.back(), writes.size()) << "a failing sync must be reported";
                EXPECT_TRUE(std::any_of(reached.begin(), reached.end(), [&](std::size_t p) {
                    return p > 0 && p < writes.size();
                })) << "earlier writes must stay when a later one fails";
            }
        }
    }
}

// Edits that keep some bits: pressing or releasing single buttons, every
// k-th frame, against the rule applied byte by byte.
TEST(RecordEdit, KeepsEveryBitItDoesNotNameAndSkipsTheFramesBetween)
{
    struct Case {
        const char* why;
        RecordEdit edit;
    };
    // An edit leaves (old & keep) | set in each touched byte. Keeping 0xF7 clears one bit, so 0xFF
    // becomes 0xF7, and the two bytes with keep 0xFF and set 0 stay untouched.
    RecordEdit press;  // player 1 holds Right: its bit cleared
    press.first = 2;
    press.last = 9;
    press.keep = {0xF7, 0xFF, 0xFF};
    // Copies the range of `press`, so its mask has to be put back to 0xFF. Setting 0x90 then only
    // adds bits: 0x0F becomes 0x9F.
    RecordEdit release = press;  // player 3 lets go of A and S
    release.keep = {0xFF, 0xFF, 0xFF};
    release.set = {0, 0, 0x90};
    // Touches frames 2, 4, 6 and 8; frame 9 is in the range but not on the stride.
    RecordEdit autofire = press;
    autofire.every = 2;
    RecordEdit everyThird = release;
    everyThird.first = 1;
    everyThird.last = 12;  // the short last record gains byte 3 only on a touched frame
    // Touches frames 1, 4, 7 and 10. Frame 12, the short record, is passed over, so the 99-byte
    // file keeps its length.
    everyThird.every = 3;
    const Case cases[] = {
        {"press a button in a run", press},
        {"release two buttons in a run", release},
        {"autofire: every other frame", autofire},
        {"every third frame up to the short last record", everyThird},
    };
    const Bytes before = MovieBytes(64 + 3 * 11 + 2);
    for (const Case& c : cases) {
        // With chunks of 4 frames the stride of 3 has to carry on over the chunk edges: starting
        // again at frame 5 would touch 5 and 8 instead of 7.
        for (std::int32_t chunk : {1, 4, kEditChunkFrames}) {
            SCOPED_TRACE(::testing::Message() << c.why << ", chunks of " << chunk);
            Bytes expected = before;
            for (std::int64_t frame = c.edit.first; frame <= c.edit.last; frame += c.edit.every)
                for (std::size_t b = 0; b < 3; ++b) {
                    // Without this skip an untouched byte past the end would lengthen the expected
                    // file.
                    if (!TouchesByte(c.edit, b)) continue;
                    const auto at = static_cast<std::size_t>(64 + 3 * (frame - 1)) + b;
                    // A byte past the end counts as 0 before the masks apply, so it ends up as
                    // just its `set` bits.
                    if (at >= expected.size()) expected.resize(at + 1, 0);
                    expected[at] = static_cast<std::uint8_t>((expected[at] & c.edit.keep[b]) | c.edit.set[b]);
                }
            OpenMovie open(before);
            ASSERT_TRUE(ApplyRecordEdit(open.movie, c.edit, chunk).Ok());
            EXPECT_EQ(open.OnDisk(), expected);
            // The predicted length must agree with the file on disk, both where the edit could
            // lengthen it and where it does not.
            EXPECT_EQ(open.OnDisk().size(), LengthAfter(c.edit, before.size()));
        }
    }
}

}  // namespace
}  // namespace plix
