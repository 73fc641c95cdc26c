/*
 * Checks the data files that hold packed old bytes: their names, their size bound, the reporting
 * of failures and the removal of those no longer kept. The Write helper takes a writer through
 * create, append and seal, and most tests judge its result together with the file it left on disk.
 * All of it uses one channel number, so a test can ask afterwards whether a failure left that
 * channel open.
 */
#include "history/PayloadFile.h"

#include "fileio/FaultSeam.h"
#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

namespace plix {
namespace {

using testing::Bytes;
using testing::TempDir;

constexpr int kChannel = 5;

// The standard fixes the sequence of mt19937, so a size and a seed give the same bytes on every
// platform and a failure can be repeated.
Bytes Pattern(std::size_t size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// Writes `old` in pieces of `chunk` as data file 1 of `folder`; the first failure, or what sealing gave.
Result<PayloadWriter::Sealed> Write(FileChannels& channels, const std::string& folder, const Bytes& old,
                                    std::uint64_t maxFileBytes, std::size_t chunk = 1 << 20)
{
    // Only a failed append is followed by Close here. The tests expect the channel closed after
    // every failure, so Create and Seal have to see to that themselves when they fail.
    PayloadWriter writer(channels, kChannel);
    if (Status created = writer.Create(PayloadFile::PathOf(folder, 1), maxFileBytes); !created)
        return FileError{created.Error()};
    for (std::size_t at = 0; at < old.size(); at += chunk) {
        // The last piece may be shorter: 10 bytes in chunks of 4 go out as 4, 4 and 2. Empty input
        // appends nothing and goes straight to sealing.
        const std::size_t count = std::min(chunk, old.size() - at);
        if (Status appended = writer.Append(std::span(old).subspan(at, count)); !appended) {
            writer.Close();
            return FileError{appended.Error()};
        }
    }
    return writer.Seal(folder);
}

TEST(PayloadFile, OnlyTheNamesOfDataFilesHaveAnId)
{
    // An id has exactly one accepted spelling, the one PathOf writes, so signs, spaces and leading
    // zeros are refused. The largest id is the largest 64-bit number; one more must be refused,
    // not wrapped round to 0.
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

TEST(PayloadFile, TheBoundCountsTheWholeFileAndNothingPastItIsWritten)
{
    // Three blocks, two of them repeating: they pack to a fraction of their size.
    Bytes old(3 * PayloadFile::kBlockBytes + 5, 0x5A);
    const Bytes noise = Pattern(200'000, 1);
    // The noise starts at the second block, so the first and third blocks stay uniform. Random
    // bytes do not shrink, so the bound of a tenth below needs blocks large enough for 200,000
    // bytes to be less than a tenth of the whole.
    std::copy(noise.begin(), noise.end(), old.begin() + PayloadFile::kBlockBytes);
    TempDir dir;
    FileChannels channels;
    // A first run without a real bound finds the exact file size, from which the bounds in the
    // table are derived.
    const Result<PayloadWriter::Sealed> free = Write(channels, dir.Path(), old, UINT64_MAX);
    ASSERT_TRUE(free);
    const std::uint64_t size = std::filesystem::file_size(PayloadFile::PathOf(dir.Path(), 1));
    EXPECT_EQ(free.Value().fileBytes, size);
    EXPECT_LT(size, old.size() / 10);
    const Result<std::optional<std::uint64_t>> checked = PayloadFile::Check(
        channels, kChannel, PayloadFile::PathOf(dir.Path(), 1), old.size(), free.Value().checksum);
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked.Value(), size);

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
        const Result<PayloadWriter::Sealed> sealed = Write(channels, run.Path(), old, c.bound, c.chunk);
        const std::string path = PayloadFile::PathOf(run.Path(), 1);
        if (c.fits) {
            ASSERT_TRUE(sealed);
            // A bound that is just met must not alter the file, so it is compared byte for byte
            // with the unbounded one.
            EXPECT_EQ(TempDir::Read(path), TempDir::Read(PayloadFile::PathOf(dir.Path(), 1)));
            continue;
        }
        ASSERT_FALSE(sealed);
        EXPECT_EQ(sealed.Error(), FileErrorCodes::FileTooLarge);
        // This form of file_size throws when the file is missing, so the refused file must still
        // be there, cut off at or below its bound.
        EXPECT_LE(std::filesystem::file_size(path), c.bound) << "bytes past the bound were written";
        EXPECT_FALSE(channels.IsOpen(kChannel));
    }
}

TEST(PayloadFile, EveryFailingOperationOfWritingOneIsReported)
{
    // The sync of the folder at the end is as much part of it as the file's own sync.
    const Bytes old = Pattern(PayloadFile::kBlockBytes + 10, 2);
    // Fails the first operation, then the second and so on, with a fresh folder and fresh channels
    // each time. The loop ends at the first n that no operation reaches, where writing must
    // succeed; n above 5 shows that at least five operations were made to fail.
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE("operation " + std::to_string(n));
        TempDir dir;
        FileChannels channels;
        channels.Faults().Arm(n, 57);
        const Result<PayloadWriter::Sealed> sealed = Write(channels, dir.Path(), old, UINT64_MAX);
        if (!channels.Faults().Fired()) {
            EXPECT_TRUE(sealed);
            EXPECT_GT(n, 5u);
            break;
        }
        ASSERT_FALSE(sealed);
        EXPECT_EQ(sealed.Error(), 57);
        EXPECT_FALSE(channels.IsOpen(kChannel));
    }
}

TEST(PayloadFile, RemovingOthersTouchesOnlyDataFilesNotKept)
{
    TempDir dir;
    for (const char* name : {"1.old", "2.old", "7.old", "07.old", "3.old.part", "index.0", "notes"})
        dir.Write(name, {1});
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0700), 0);
    dir.Write("sub/5.old", {1});
    FileChannels channels;
    // Id 9 has no file, which must do no harm. Of the names above, 1.old and 7.old go; 07.old
    // stays because it is no data file's name.
    const std::uint64_t keep[] = {2, 9};
    PayloadFile::RemoveOthers(channels, dir.Path(), keep);
    EXPECT_EQ(dir.Entries(),
              (std::vector<std::string>{"07.old", "2.old", "3.old.part", "index.0", "notes", "sub"}));
    EXPECT_EQ(TempDir::Read(dir.File("sub/5.old")), Bytes{1}) << "only the folder itself is looked at";

    PayloadFile::RemoveOthers(channels, dir.File("missing"), keep);  // nothing to list is no failure
}

}  // namespace
}  // namespace plix
