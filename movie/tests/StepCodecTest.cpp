/*
 * Sends record and flag edits through the codec and back, and checks that a stored step with an
 * unknown kind or a wrong length is refused. The steps share fixed surrounding fields, and each
 * case supplies its own edit.
 */
#include "movie/StepCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace plix {
namespace {

HistoryStep StepOf(MovieEdit edit)
{
    HistoryStep step;
    step.description = "a step";
    step.edit = edit;
    // 1,000,000,000,000 needs more than 32 bits and 3,000,000,000 exceeds the signed 32-bit limit
    // of 2,147,483,647, so a narrowed field would not survive the round trip.
    step.lengthBefore = 1'000'000'000'000;
    step.oldOffset = 64;
    step.oldSize = 3'000'000'000;
    return step;
}

TEST(StepCodec, EveryEditComesBackAsItWentInWithItsKindsLength)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const struct {
        const char* why;
        MovieEdit edit;
    } cases[] = {
        {"an insertion", RecordEdit{2, 9, 1, {0x00, 0xF0, 0xFF}, {0x12, 0x03, 0x00}}},
        {"extreme frame numbers and a step",
         RecordEdit{kMin, kMax, kMax, {0x80, 0x01, 0x7F}, {0xFF, 0x00, 0x81}}},
        {"a flag edit", FlagEdit{0x27, 0x07}},
        {"a flag edit of the top bits", FlagEdit{0xFF, 0x80}},
    };
    const std::span<const std::size_t> lengths = StepCodec::ParamBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const HistoryStep step = StepOf(c.edit);
        const IndexedStep stored = StepCodec::Encode(step);
        // This check has to be fatal, since the next line indexes lengths with the kind.
        ASSERT_LT(stored.kind, lengths.size());
        EXPECT_EQ(stored.params.size(), lengths[stored.kind]) << "the index would misread every later field";
        EXPECT_EQ(stored.description, step.description);
        EXPECT_EQ(stored.oldSize, step.oldSize);
        EXPECT_EQ(StepCodec::Decode(stored), step);
    }
    EXPECT_NE(StepCodec::Encode(StepOf(RecordEdit{})).kind, StepCodec::Encode(StepOf(FlagEdit{})).kind);
}

TEST(StepCodec, AKindOrLengthNoEditHasDecodesToNothing)
{
    IndexedStep unknown = StepCodec::Encode(StepOf(FlagEdit{1, 2}));
    // The table size, 2, is the first number past the known kinds 0 and 1.
    unknown.kind = static_cast<std::uint8_t>(StepCodec::ParamBytes().size());
    EXPECT_EQ(StepCodec::Decode(unknown), std::nullopt);

    IndexedStep shorter = StepCodec::Encode(StepOf(RecordEdit{}));
    // This leaves 17 of the 18 bytes that a record edit needs.
    shorter.params.pop_back();
    EXPECT_EQ(StepCodec::Decode(shorter), std::nullopt);
}

}  // namespace
}  // namespace plix
