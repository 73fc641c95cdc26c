/*
 * Exercises MovieFile against real files on disk: the frame count, signature, format byte, reads
 * past the end, errors and closing. Each OpenMovie puts the given bytes in a file and opens it as
 * the movie, and OnDisk reads back what the file then holds. Results are checked with Ok before
 * their value is used, so a failed call ends the test instead of being taken for a number.
 */
#include "fileio/FaultSeam.h"
#include "record/MovieFile.h"
#include "record/tests/OpenMovie.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

namespace plix {
namespace {

using testing::Bytes;
using testing::MovieBytes;
using testing::OpenMovie;

struct CountCase {
    const char* why;
    std::size_t length;
    std::int64_t frames;
};

TEST(MovieFileFrameCount, FollowsTheFileLength)
{
    // The count is floor((length - 63) / 3). For 61 bytes that is floor(-2 / 3) = -1, and for 81
    // bytes, the last row, 18 / 3 = 6. Starting from 63 rather than 64 is what lets a record with
    // two of its three bytes count.
    const CountCase cases[] = {
        {"an empty file counts -21 (rounding towards minus infinity)", 0, -21},
        {"a 4-byte file counts -20", 4, -20},
        {"61 bytes count -1, not 0 as truncating division would give", 61, -1},
        {"62 bytes count -1", 62, -1},
        {"63 bytes count 0", 63, 0},
        {"a bare header counts 0", 64, 0},
        {"whole records count exactly", 64 + 3 * 5, 5},
        {"one trailing byte is no frame", 64 + 3 * 5 + 1, 5},
        {"a last record lacking only byte 3 counts", 64 + 3 * 5 + 2, 6},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.why);
        OpenMovie open(MovieBytes(c.length));
        const Result<std::int64_t> count = open.movie.FrameCount();
        ASSERT_TRUE(count.Ok()) << count.Error();
        EXPECT_EQ(count.Value(), c.frames);
    }
}

TEST(MovieFileFrameCount, CountsPastTheSignedLimitWithoutWrapping)
{
    struct Case {
        const char* why;
        std::int64_t length;
        std::int64_t frames;
    };
    // Held in 64 bits so that 3 * limit, over six thousand million, does not overflow in the
    // table.
    const std::int64_t limit = MovieFile::kMaxFrameCount;
    const Case cases[] = {
        {"the largest count a frame number holds", 64 + 3 * limit, limit},
        {"one short record more goes past it", 64 + 3 * limit + 2, limit + 1},
        {"far past it stays positive", 64 + 3 * (limit * 2 + 9), limit * 2 + 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        OpenMovie open(MovieBytes(64));
        // A sparse file: the length is what counts, no data is needed.
        const int fd = ::open(open.Path().c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // Lengthens the file through a second descriptor while the movie is open, so the count has
        // to come from the file's present length.
        ASSERT_EQ(::ftruncate(fd, c.length), 0);
        ::close(fd);
        const Result<std::int64_t> count = open.movie.FrameCount();
        ASSERT_TRUE(count.Ok()) << count.Error();
        EXPECT_EQ(count.Value(), c.frames);
        // Callers can detect a file with too many frames by this comparison. In 32 bits, limit + 1
        // would wrap to a negative number and pass as small.
        EXPECT_EQ(count.Value() > MovieFile::kMaxFrameCount, c.frames > limit);
    }
}

TEST(MovieFileSignature, MatchesPlixExactly)
{
    struct Case {
        const char* why;
        Bytes bytes;
        bool matches;
    };
    // The match is by exact bytes at offset 0, and four bytes are enough for it; a shorter file is
    // a plain false, not an error.
    const Case cases[] = {
        {"the signature at the start matches", {'P', 'l', 'i', 'x'}, true},
        {"a header with frames matches", MovieBytes(70), true},
        {"another case is refused", {'p', 'l', 'i', 'x', 0}, false},
        {"all capitals are refused", {'P', 'L', 'I', 'X', 0}, false},
        {"a byte in front is refused", {' ', 'P', 'l', 'i', 'x'}, false},
        {"the signature reversed is refused", {'x', 'i', 'l', 'P'}, false},
        {"three bytes of it are refused", {'P', 'l', 'i'}, false},
        {"an empty file is refused", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        OpenMovie open(c.bytes);
        const Result<bool> signature = open.movie.HasMovieSignature();
        ASSERT_TRUE(signature.Ok()) << signature.Error();
        EXPECT_EQ(signature.Value(), c.matches);
    }
}

TEST(MovieFileFormatByte, ReadsTheTwentyThirdByte)
{
    // The bytes on either side get different values, so reading one place too early or too late
    // gives 0xAA or 0xBB.
    Bytes bytes = MovieBytes(64);
    bytes[21] = 0xAA;
    bytes[22] = 0x27;
    bytes[23] = 0xBB;
    OpenMovie open(bytes);
    const Result<std::uint8_t> flag = open.movie.ReadFormatByte();
    ASSERT_TRUE(flag.Ok()) << flag.Error();
    EXPECT_EQ(flag.Value(), 0x27);
}

TEST(MovieFileFormatByte, IsZeroInAFileTooShortToHoldIt)
{
    // 22 bytes end at offset 21, one short of the format byte. Filling them with 0xFF means a 0
    // cannot have come from the file.
    for (std::size_t length : {4u, 22u}) {
        SCOPED_TRACE(length);
        Bytes bytes(length, 0xFF);
        OpenMovie open(bytes);
        const Result<std::uint8_t> flag = open.movie.ReadFormatByte();
        ASSERT_TRUE(flag.Ok()) << flag.Error();
        EXPECT_EQ(flag.Value(), 0);
    }
}

TEST(MovieFileFormatByte, WriteChangesThatByteOnly)
{
    const Bytes before = MovieBytes(70);
    OpenMovie open(before);
    ASSERT_TRUE(open.movie.WriteFormatByte(0x5A).Ok());
    // Compares the whole file, so a change to another byte or to the length fails as well.
    Bytes expected = before;
    expected[22] = 0x5A;
    EXPECT_EQ(open.OnDisk(), expected);
}

TEST(MovieFileRead, CountsBytesPastTheEndAsZero)
{
    OpenMovie open(MovieBytes(66));
    std::array<std::uint8_t, 4> into{};
    // Filled with a value other than 0, to prove that Read itself writes the zeros past the end.
    into.fill(0xEE);
    const Result<std::size_t> read = open.movie.Read(64, into);
    ASSERT_TRUE(read.Ok()) << read.Error();
    // The file holds only offsets 64 and 65 of the four asked for. The short read is still a
    // success, and the returned count is what tells real bytes from filled ones.
    EXPECT_EQ(read.Value(), 2u);
    const Bytes file = open.OnDisk();
    EXPECT_EQ(into, (std::array<std::uint8_t, 4>{file[64], file[65], 0, 0}));
}

TEST(MovieFileFailures, CarryTheFileErrorCode)
{
    OpenMovie open(MovieBytes(70));
    // The fault is armed anew before each call, with a different code each time, so an error left
    // over from the call before would not match.
    open.channels.Faults().Arm(1, 75);
    const Result<bool> signature = open.movie.HasMovieSignature();
    ASSERT_FALSE(signature.Ok());
    EXPECT_EQ(signature.Error(), 75);

    open.channels.Faults().Arm(1, 61);
    const Result<std::int64_t> count = open.movie.FrameCount();
    ASSERT_FALSE(count.Ok());
    EXPECT_EQ(count.Error(), 61);

    open.channels.Faults().Arm(1, 57);
    const Result<std::uint8_t> flag = open.movie.ReadFormatByte();
    ASSERT_FALSE(flag.Ok());
    EXPECT_EQ(flag.Error(), 57);
}

TEST(MovieFileClose, ReleasesChannelOneAndMayBeRepeated)
{
    OpenMovie open(MovieBytes(70));
    EXPECT_TRUE(open.movie.Close().Ok());
    EXPECT_FALSE(open.channels.IsOpen(MovieFile::kChannel));
    // A second close finds no file on the channel and still succeeds.
    EXPECT_TRUE(open.movie.Close().Ok());
    // With the channel closed, the signature check reports an error instead of answering false.
    EXPECT_FALSE(open.movie.HasMovieSignature().Ok());
}

}  // namespace
}  // namespace plix
