/*
 * Checks the pattern file format in both directions, against real files in a temporary directory.
 * Expected bytes are spelled out for encoding, so a mistake made alike in the writer and the
 * reader cannot cancel itself out. Most reading tests go through Load, which opens the given bytes
 * on one fixed channel; a test that loads repeatedly has to close that channel between rounds.
 * Error paths are reached by arming the fault seam of the channels.
 */
#include "patfile/PatternFile.h"

#include "fileio/FaultSeam.h"
#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace plix {
namespace {

using testing::Bytes;
using testing::TempDir;

constexpr int kLoadChannel = 2;

// A pattern in which every cell differs from its neighbours, so a swapped
// row, bit or direction shows.
PatternCells Mixed()
{
    PatternCells cells{};
    // Since 7 leaves remainder 1 when divided by 3, this holds every third cell counted through
    // all 24. The rows become 0x49, 0x92 and 0x24, so no two are alike.
    for (int row = 0; row < 3; ++row)
        for (int bit = 0; bit < 8; ++bit) cells[row][bit] = ((row * 8 + bit) * 7 % 3) == 0;
    return cells;
}

class PatternFileTest : public ::testing::Test {
protected:
    // Opens `bytes` as a pattern file on the load channel.
    PatternFile Load(const Bytes& bytes)
    {
        const std::string path = m_dir.Write("p.pat", bytes);
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns one.
        EXPECT_TRUE(m_channels.OpenForReading(kLoadChannel, path).Ok());
        // The returned object refers to the fixture's channels and does not close the file itself.
        return PatternFile(m_channels, kLoadChannel);
    }

    // Members are destroyed in reverse order, so the channels go before the directory that holds
    // their files.
    TempDir m_dir;
    FileChannels m_channels;
};

TEST_F(PatternFileTest, EncodesSignatureFormatAndActiveHighRows)
{
    PatternCells allHeld{};
    for (auto& row : allHeld) row.fill(true);
    // No held buttons must give zero bits; an encoder with inverted bits would write 255 here.
    EXPECT_EQ(PatternFile::Encode(PatternCells{}, false),
              (PatternFile::Bytes{'R', 'Z', 'K', '?', 0, 0, 0, 0}));
    EXPECT_EQ(PatternFile::Encode(allHeld, true), (PatternFile::Bytes{'R', 'Z', 'K', '?', 1, 255, 255, 255}));

    PatternCells some{};
    // One cell per row, each at a different bit, pins down both the row order and the bit order:
    // bit 7 alone is 0x80, bit 2 alone 0x04.
    some[0][0] = true;  // byte 1, bit 0
    some[1][7] = true;  // byte 2, bit 7
    some[2][2] = true;  // byte 3, bit 2
    EXPECT_EQ(PatternFile::Encode(some, true), (PatternFile::Bytes{'R', 'Z', 'K', '?', 1, 0x01, 0x80, 0x04}));
}

TEST_F(PatternFileTest, WrittenFileReadsBackInBothFormats)
{
    for (const bool threePlayer : {true, false}) {
        SCOPED_TRACE(threePlayer ? "3-player" : "2-player");
        const std::string path = m_dir.File(threePlayer ? "three.pat" : "two.pat");
        // Writing uses its own channel, closed before the size is checked and the file is opened
        // again for reading.
        ASSERT_TRUE(m_channels.OpenExclusive(3, path).Ok());
        ASSERT_TRUE(PatternFile(m_channels, 3).Write(Mixed(), threePlayer).Ok());
        ASSERT_TRUE(m_channels.Close(3).Ok());
        // The size is checked separately because ReadBody would not notice extra bytes at the end.
        EXPECT_EQ(TempDir::Read(path).size(), PatternFile::kFileSize);

        ASSERT_TRUE(m_channels.OpenForReading(kLoadChannel, path).Ok());
        PatternFile file(m_channels, kLoadChannel);
        const Result<bool> signature = file.HasPatternSignature();
        ASSERT_TRUE(signature.Ok());
        EXPECT_TRUE(signature.Value());
        const auto body = file.ReadBody();
        ASSERT_TRUE(body.Ok());
        ASSERT_TRUE(body.Value().has_value());
        EXPECT_EQ(body.Value()->ThreePlayer(), threePlayer);
        EXPECT_EQ(body.Value()->Cells(), Mixed());
        ASSERT_TRUE(m_channels.Close(kLoadChannel).Ok());
    }
}

TEST_F(PatternFileTest, RejectsAnythingButTheExactSignature)
{
    // The first two rows are too short to hold a signature. They must give a successful result of
    // false, not an error, because ReadPatternFile shows a different message for each.
    const struct {
        const char* why;
        Bytes bytes;
    } rejected[] = {
        {"empty file", {}},
        {"shorter than the signature", {'R', 'Z', 'K'}},
        {"letter case differs", {'r', 'z', 'k', '?', 1, 0, 0, 0}},
        {"last signature byte differs", {'R', 'Z', 'K', '!', 1, 0, 0, 0}},
        {"first signature byte differs", {'S', 'Z', 'K', '?', 1, 0, 0, 0}},
        {"signature bytes swapped", {'Z', 'R', 'K', '?', 1, 0, 0, 0}},
        {"a movie file", {'P', 'l', 'i', 'x', 0, 0, 0, 0}},
    };
    for (const auto& c : rejected) {
        SCOPED_TRACE(c.why);
        PatternFile file = Load(c.bytes);
        const Result<bool> signature = file.HasPatternSignature();
        ASSERT_TRUE(signature.Ok());
        EXPECT_FALSE(signature.Value());
        // Frees the channel for the next round's Load.
        ASSERT_TRUE(m_channels.Close(kLoadChannel).Ok());
    }
}

TEST_F(PatternFileTest, FormatByteOneAloneMeansThreePlayer)
{
    // The values 2, 7 and 255 tell a comparison with 1 from a test for any non-zero byte; 7 and
    // 255 also have bit 0 set, so testing that bit alone would fail too.
    const struct {
        std::uint8_t formatByte;
        bool threePlayer;
    } cases[] = {{0, false}, {1, true}, {2, false}, {7, false}, {255, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.formatByte));
        PatternFile file = Load({'R', 'Z', 'K', '?', c.formatByte, 1, 2, 3});
        const auto body = file.ReadBody();
        ASSERT_TRUE(body.Ok() && body.Value().has_value());
        // The raw byte has to survive, since the format question builds its player count from it.
        EXPECT_EQ(body.Value()->formatByte, c.formatByte);
        EXPECT_EQ(body.Value()->ThreePlayer(), c.threePlayer);
        ASSERT_TRUE(m_channels.Close(kLoadChannel).Ok());
    }
}

TEST_F(PatternFileTest, BytesAfterTheEighthAreIgnored)
{
    // Eleven bytes: the read takes four from offset 4 and leaves the last three alone.
    PatternFile file = Load({'R', 'Z', 'K', '?', 1, 0x81, 0x42, 0x24, 0xFF, 0xFF, 'x'});
    const auto body = file.ReadBody();
    ASSERT_TRUE(body.Ok() && body.Value().has_value());
    EXPECT_EQ(body.Value()->rows, (std::array<std::uint8_t, 3>{0x81, 0x42, 0x24}));
}

TEST_F(PatternFileTest, ShortBodyIsTruncatedNotZeroFilled)
{
    // Lengths 4 to 7 leave 0 to 3 of the four body bytes, covering every way the body can be cut
    // short.
    for (std::size_t length = 4; length < PatternFile::kFileSize; ++length) {
        SCOPED_TRACE(length);
        Bytes bytes = {'R', 'Z', 'K', '?', 1, 0xFF, 0xFF};
        // Only ever shortens the seven bytes above, so no zeros are added.
        bytes.resize(length);
        PatternFile file = Load(bytes);
        const auto body = file.ReadBody();
        ASSERT_TRUE(body.Ok());
        EXPECT_FALSE(body.Value().has_value());
        ASSERT_TRUE(m_channels.Close(kLoadChannel).Ok());
    }
}

TEST_F(PatternFileTest, ReadFailuresCarryTheirCode)
{
    PatternFile file = Load({'R', 'Z', 'K', '?', 1, 0, 0, 0});
    // Armed after Load, so that opening the file is not the operation that fails.
    m_channels.Faults().Arm(1, FileErrorCodes::PathFileAccessError);
    const Result<bool> signature = file.HasPatternSignature();
    ASSERT_FALSE(signature.Ok());
    EXPECT_EQ(signature.Error(), FileErrorCodes::PathFileAccessError);

    // A second, different code shows that ReadBody reports its own failure and not the one before.
    m_channels.Faults().Arm(1, FileErrorCodes::DiskFull);
    const auto body = file.ReadBody();
    ASSERT_FALSE(body.Ok());
    EXPECT_EQ(body.Error(), FileErrorCodes::DiskFull);
}

}  // namespace
}  // namespace plix
