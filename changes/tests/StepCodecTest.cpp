/*
 * Checks how an undo step is turned into its stored form and read back. Each test builds a movie
 * change, wraps it in a step, encodes it and looks at the stored fields, the decoded step or both.
 * The first test expects the same step back and parameters of the length listed for the kind, the
 * second follows a paste whose records are not in the parameters, and the last expects damaged or
 * impossible steps to decode to nothing.
 */
#include "changes/StepCodec.h"

#include "changes/ByteShift.h"
#include "changes/FlagChange.h"
#include "changes/FrameShifts.h"
#include "changes/MaskedWrite.h"
#include "changes/PasteFrames.h"
#include "clip/HeldClip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace plix {
namespace {

// The highest frame number a 32-bit field holds; the cases below sit on this limit or just past
// it.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Wraps a change in a step whose other fields are fixed. The two large values do not fit a signed
// 32-bit number, so a field that was narrowed on the way would not compare equal.
HistoryStep StepOf(MovieChange change)
{
    HistoryStep step{"a step", std::move(change)};
    step.lengthBefore = 1'000'000'000'000;
    step.oldOffset = 64;
    step.oldSize = 3'000'000'000;
    return step;
}

template <typename Kind, typename... Args>
MovieChange Made(Args... args)
{
    // Goes straight to the constructor, so a test can also build values such as a deletion from
    // frame 0 and leave it to Decode to refuse them.
    return MovieChange(std::make_shared<Kind>(args...));
}

// A paste of two frames of a 3-player clip, the ticked bytes' players written.
MovieChange Pasted(std::int32_t first, std::int32_t count, PasteMode mode, std::uint16_t lastHeld,
                   const ByteSelection& ticked = {true, true, true})
{
    const ClipShape shape{3, 8};
    // Two clips made here differ only in the last player's buttons of the second frame, which is
    // how the paste test tells them apart.
    auto clip =
        std::make_shared<const HeldClip>(shape, std::vector<ClipFrame>{{{1, 2, 3}}, {{4, 5, lastHeld}}});
    return PasteFrames::Make(first, count, mode, std::move(clip), ClipPlacement(shape, true, ticked)).Value();
}

TEST(StepCodec, EveryKindComesBackAsItWentInWithItsKindsLength)
{
    // Several rows end exactly at the limit. The paste covers frame 5 and kMax - 4 frames, so its
    // last frame is 5 + (kMax - 4) - 1 = kMax; the appended bytes go in at frame kMax of a movie
    // of kMax - 1 frames.
    const struct {
        const char* why;
        MovieChange change;
    } cases[] = {
        {"an insertion", MaskedWrite::Make(RecordEdit{2, 9, 1, {0x00, 0xF0, 0xFF}, {0x12, 0x03, 0x00}})},
        {"extreme frame numbers and a step",
         MaskedWrite::Make(RecordEdit{1, kMax, kMax, {0x80, 0x01, 0x7F}, {0xFF, 0x00, 0x81}})},
        {"a flag edit", FlagChange::Make(0x27, 0x07)},
        {"a flag edit of the top bits", FlagChange::Make(0xFF, 0x80)},
        {"blank frames", Made<InsertFrames>(kMax, 7)},
        {"clones", Made<CloneFrames>(5, 10, 3, 15)},
        {"a deletion", Made<DeleteFrames>(1, kMax)},
        {"a paste", Pasted(5, kMax - 4, PasteMode::Merge, 6, {true, false, true})},
        {"ticked bytes appended up to the limit", ByteShift::Insert({false, true, true}, kMax, 1, kMax - 1)},
        {"ticked bytes of the longest movie deleted", ByteShift::Delete({true, false, false}, 1, kMax, kMax)},
        {"ticked bytes cloned", ByteShift::Clone({false, false, true}, 1, kMax / 2, kMax / 2)},
    };
    const std::span<const std::size_t> lengths = StepCodec::ParamBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const HistoryStep step = StepOf(c.change);
        const IndexedStep stored = StepCodec::Encode(step);
        // This has to stop the test on failure, because the kind is the index into the lengths on
        // the next line.
        ASSERT_LT(stored.kind, lengths.size());
        EXPECT_EQ(stored.params.size(), lengths[stored.kind]) << "the index would misread every later field";
        EXPECT_EQ(stored.description, step.description);
        EXPECT_EQ(stored.oldSize, step.oldSize);
        // Decode gives an optional, so a step refused by mistake fails here too: an empty optional
        // never equals a step.
        EXPECT_EQ(StepCodec::Decode(stored), step);
    }
    // Two kinds sharing a number could not be told apart when read, even if their lengths matched.
    EXPECT_NE(StepCodec::Encode(StepOf(MaskedWrite::Make(RecordEdit{}))).kind,
              StepCodec::Encode(StepOf(FlagChange::Make(0, 0))).kind);
}

// A paste's records are kept in its data file, not its parameters: read
// back, it knows how many there are, and two clips' pastes stay apart.
TEST(StepCodec, APasteComesBackKnowingItsRecordsButNotHoldingThem)
{
    const MovieChange paste = Pasted(7, 9, PasteMode::Insert, 6);
    const std::optional<HistoryStep> back = StepCodec::Decode(StepCodec::Encode(StepOf(paste)));
    ASSERT_TRUE(back);
    // Two frames of three players make six records, one byte for each here.
    EXPECT_EQ(back->change->AddedSize(), 6u);
    std::vector<std::uint8_t> added(6);
    EXPECT_FALSE(back->change->ReadAdded(0, added));
    // The step's old size and the paste's added size together: 3,000,000,000 + 6.
    EXPECT_EQ(back->KeptSize(), 3'000'000'006u);
    EXPECT_FALSE(paste == Pasted(7, 9, PasteMode::Insert, 7));
    EXPECT_FALSE(paste == Pasted(7, 9, PasteMode::Overwrite, 6));
}

TEST(StepCodec, AKindLengthOrParametersNoChangeHasDecodeToNothing)
{
    IndexedStep unknown = StepCodec::Encode(StepOf(FlagChange::Make(1, 2)));
    // Kinds are numbered from 0, so the size of the length table is the first number without a
    // kind.
    unknown.kind = static_cast<std::uint8_t>(StepCodec::ParamBytes().size());
    EXPECT_EQ(StepCodec::Decode(unknown), std::nullopt);

    IndexedStep shorter = StepCodec::Encode(StepOf(MaskedWrite::Make(RecordEdit{})));
    // One byte short of the length listed for its kind.
    shorter.params.pop_back();
    EXPECT_EQ(StepCodec::Decode(shorter), std::nullopt);

    // Frame 0 and a run that steps by 0 are no change the program makes.
    EXPECT_EQ(StepCodec::Decode(StepCodec::Encode(StepOf(MaskedWrite::Make(RecordEdit{0, 5, 1})))),
              std::nullopt);
    EXPECT_EQ(StepCodec::Decode(StepCodec::Encode(StepOf(MaskedWrite::Make(RecordEdit{1, 5, 0})))),
              std::nullopt);
    EXPECT_EQ(StepCodec::Decode(StepCodec::Encode(StepOf(Made<DeleteFrames>(0, 5)))), std::nullopt);
    // The accepted clone in the first test has 5 + 10 = 15 as its last value; here it is 30, which
    // does not follow the copied frames.
    EXPECT_EQ(StepCodec::Decode(StepCodec::Encode(StepOf(Made<CloneFrames>(5, 10, 1, 30)))), std::nullopt);
    IndexedStep badMode = StepCodec::Encode(StepOf(Pasted(1, 1, PasteMode::Insert, 6)));
    // The test relies on the mode being at offset 8; if the parameters are laid out anew, this
    // index must move too or another field is damaged instead.
    badMode.params[8] = 3;
    EXPECT_EQ(StepCodec::Decode(badMode), std::nullopt);

    // Ticked bytes moved from outside the movie, past the frame limit, or of a way or byte there is not.
    constexpr ByteSelection kByte2{false, true, false};
    // In a movie of 10 frames, 11 is the last place to insert, so 12 is outside, and deleting 3
    // frames from 9 would reach 11. Adding 2 frames to kMax - 1 gives kMax + 1, past the limit.
    for (const MovieChange& change :
         {ByteShift::Insert(kByte2, 12, 1, 10), ByteShift::Insert(kByte2, 1, 2, kMax - 1),
          ByteShift::Clone(kByte2, 10, 1, 9), Made<ByteShift>(ByteShift::Way::Clone, kByte2, 3, 5, 10),
          ByteShift::Delete(kByte2, 9, 3, 10), ByteShift::Insert(kByte2, 1, 0, 10),
          ByteShift::Delete(kByte2, 0, 1, 10)})
        EXPECT_EQ(StepCodec::Decode(StepCodec::Encode(StepOf(change))), std::nullopt);
    // Starts from a deletion that is valid, so that the one byte changed next is the reason for
    // the refusal.
    IndexedStep badWay = StepCodec::Encode(StepOf(ByteShift::Delete(kByte2, 1, 1, 10)));
    badWay.params[0] = 3;
    EXPECT_EQ(StepCodec::Decode(badWay), std::nullopt);
    IndexedStep badByte = StepCodec::Encode(StepOf(ByteShift::Delete(kByte2, 1, 1, 10)));
    badByte.params[1] = 8;
    EXPECT_EQ(StepCodec::Decode(badByte), std::nullopt);
}

}  // namespace
}  // namespace plix
