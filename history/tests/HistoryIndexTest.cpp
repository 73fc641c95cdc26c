/*
 * Checks that history records survive being written to an index and read back, and that damaged or
 * contradictory indexes are refused. The tests build a record with Step or TreeRecord, or start
 * from recorded bytes, then serialize, parse and compare. They also look at the version byte,
 * which rises only when the record holds something an earlier version has no place for. Tests that
 * damage bytes first pass them through Resealed; those that spoil the record itself let Serialize
 * compute a fitting checksum. Either way the refusal comes from the field in question.
 */
#include "history/HistoryIndex.h"

#include "history/Crc32.h"
#include "history/tests/VersionOneHistory.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace plix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The movie's two kinds: a record edit's 18 parameter bytes, a flag edit's 2.
constexpr std::array<std::size_t, 2> kMovieKinds{18, 2};

// Derives the numbers from the file id with a different formula for each field, so that swapped
// fields or swapped steps compare unequal. Id 2 gives a length before of 102, an old offset of 66
// and an old size of 6. The time is left unset and the packing at its default; tests that need
// them set them afterwards.
IndexedStep Step(std::uint8_t kind, Bytes params, std::uint64_t fileId)
{
    IndexedStep step;
    step.description = "step " + std::to_string(fileId);
    step.kind = kind;
    step.params = std::move(params);
    step.lengthBefore = 100 + fileId;
    step.oldOffset = 64 + fileId;
    step.oldSize = 3 * fileId;
    step.file = {fileId, static_cast<std::uint32_t>(0xC0DE0000 + fileId)};
    return step;
}

// Compares the parsed fields with values spelt out here, because a round trip alone would miss a
// mistake made the same way in reading and writing.
TEST(HistoryIndex, AVersionOneIndexReadsAndIsWrittenByteForByteTheSame)
{
    const HistoryIndex format(kMovieKinds);
    const std::optional<HistoryRecord> record = format.Parse(testing::kVersionOneIndex0);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->identity, testing::kVersionOneMovie);
    EXPECT_EQ(record->sequence, 6u);
    EXPECT_EQ(record->current, 1u);
    EXPECT_EQ(record->pending, Unfinished::None);
    EXPECT_EQ(record->nextFileId, 3u);
    ASSERT_EQ(record->steps.size(), 2u);
    const IndexedStep& insert = record->steps[0];
    EXPECT_EQ(insert.description, "Insert into frames 2 to 9");
    EXPECT_EQ(insert.kind, 0);
    // Exactly the 18 bytes that kMovieKinds gives kind 0. One byte more or fewer would shift the
    // lengths and offsets checked next.
    EXPECT_EQ(insert.params, (Bytes{2, 0, 0, 0, 9, 0, 0, 0, 3, 0, 0, 0, 0x00, 0xF0, 0xFF, 0x12, 0x03, 0x00}));
    EXPECT_EQ(insert.lengthBefore, 80u);
    EXPECT_EQ(insert.oldOffset, 67u);
    EXPECT_EQ(insert.oldSize, 16u);
    EXPECT_EQ(insert.file.id, 1u);
    const IndexedStep& flag = record->steps[1];
    EXPECT_EQ(flag.description, "2-Player format");
    EXPECT_EQ(flag.kind, 1);
    EXPECT_EQ(flag.params, (Bytes{0x27, 0x07}));
    EXPECT_EQ(flag.oldOffset, 22u);
    EXPECT_EQ(flag.oldSize, 1u);
    EXPECT_EQ(flag.file.id, 2u);
    // An old index that is read and written again keeps its version and every byte, so nothing
    // newer may slip into a record that does not use it.
    EXPECT_EQ(format.Serialize(*record),
              Bytes(std::begin(testing::kVersionOneIndex0), std::end(testing::kVersionOneIndex0)));

    // The second recorded index has the lower sequence, 5 against 6, and a revert under way, so
    // the pending state is covered as well.
    const std::optional<HistoryRecord> before = format.Parse(testing::kVersionOneIndex1);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->sequence, 5u);
    EXPECT_EQ(before->pending, Unfinished::Reverting);
    EXPECT_EQ(format.Serialize(*before),
              Bytes(std::begin(testing::kVersionOneIndex1), std::end(testing::kVersionOneIndex1)));
}

TEST(HistoryIndex, EachKindCarriesTheParameterBytesItsTableGives)
{
    // Kinds of 0, 1 and 5 parameter bytes: a wrong length would misread every field after it.
    constexpr std::array<std::size_t, 3> kinds{0, 1, 5};
    const HistoryIndex format(kinds);
    HistoryRecord record;
    record.identity = {1, 2, 3, 4};
    record.steps = {Step(2, {1, 2, 3, 4, 5}, 1), Step(0, {}, 2), Step(1, {9}, 3)};
    record.current = 2;
    record.pending = Unfinished::Applying;
    record.nextFileId = 4;
    record.sequence = 7;
    const Bytes bytes = format.Serialize(record);
    EXPECT_EQ(format.Parse(bytes), record);

    // A table that knows fewer kinds reads no index with the others.
    constexpr std::array<std::size_t, 2> fewer{0, 1};
    // The first step has kind 2, which lies past the end of a table of two.
    EXPECT_EQ(HistoryIndex(fewer).Parse(bytes), std::nullopt);
    // One that gives another length reads no index either: its fields stop fitting.
    constexpr std::array<std::size_t, 3> longer{0, 1, 6};
    // Kind 2 would take six bytes where five were written, swallowing the first byte of the field
    // after it and shifting all the rest.
    EXPECT_EQ(HistoryIndex(longer).Parse(bytes), std::nullopt);
}

// `bytes` with the checksum made right again, so that only the fields changed decide.
Bytes Resealed(Bytes bytes)
{
    // The checksum is the last four bytes, lowest byte first, and covers everything before them.
    // The input must hold at least four bytes, or the subtraction wraps round.
    const std::uint32_t crc = Crc32::Of(std::span(bytes).first(bytes.size() - 4));
    for (std::size_t i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return bytes;
}

constexpr std::size_t kVersionAt = HistoryIndex::kMagicBytes;

// One step with a time is enough to raise the version, and the steps without one must still read
// back as having none.
TEST(HistoryIndex, StepTimesReadBackAndOnlyAHistoryWithOneIsWrittenAsVersionTwo)
{
    const HistoryIndex format(kMovieKinds);
    HistoryRecord record;
    record.identity = {1, 2, 3, 4};
    // A step kept before times were, then two made since; a time before the
    // epoch or far ahead is still a time.
    record.steps = {Step(1, {7, 7}, 1), Step(1, {7, 8}, 2), Step(1, {8, 7}, 3)};
    record.steps[1].madeMs = 1'798'134'525'250;
    record.steps[2].madeMs = -1;
    record.current = 3;
    record.nextFileId = 4;
    const Bytes timed = format.Serialize(record);
    EXPECT_EQ(timed[kVersionAt], 2);
    EXPECT_EQ(format.Parse(timed), record);

    for (IndexedStep& step : record.steps) step.madeMs.reset();
    const Bytes untimed = format.Serialize(record);
    EXPECT_EQ(untimed[kVersionAt], 1) << "an older build reads it";
    // In version 2 each step takes nine bytes more, a flag and eight for the time, even when its
    // time is unknown: three steps make 27.
    EXPECT_EQ(untimed.size() + 3 * 9, timed.size());
    EXPECT_EQ(format.Parse(untimed), record);
}

TEST(HistoryIndex, ADamagedStepTimeOrAnUnknownVersionMakesTheIndexUnreadable)
{
    const HistoryIndex format(kMovieKinds);
    HistoryRecord record;
    record.steps = {Step(1, {7, 7}, 1), Step(1, {7, 8}, 2)};
    record.steps[0].madeMs = 5;
    record.nextFileId = 3;
    const Bytes good = format.Serialize(record);
    ASSERT_TRUE(format.Parse(good));
    // The last step's time is unknown: its flag, then eight zero bytes, then the checksum.
    const std::size_t knownAt = good.size() - 4 - 8 - 1;
    // Guards the offset worked out above. If the layout changed, the cases below would damage some
    // other byte and might pass for the wrong reason.
    ASSERT_EQ(good[knownAt], 0);
    // The flag may be only 0 or 1, and under a flag of 0 the eight time bytes must all be zero.
    // knownAt + 3 is the third of those eight.
    const struct {
        const char* fault;
        std::size_t at;
        std::uint8_t value;
    } cases[] = {
        {"a flag that is neither known nor unknown", knownAt, 2},
        {"an unknown time with a value", knownAt + 3, 1},
        {"a version after the newest", kVersionAt, 4},
        {"version 0", kVersionAt, 0},
    };
    for (const auto& damage : cases) {
        Bytes bytes = good;
        bytes[damage.at] = damage.value;
        EXPECT_EQ(format.Parse(Resealed(bytes)), std::nullopt) << damage.fault;
    }
    // A version 1 index read as if it had times runs out of bytes at its first step.
    Bytes asTwo(std::begin(testing::kVersionOneIndex0), std::end(testing::kVersionOneIndex0));
    asTwo[kVersionAt] = 2;
    EXPECT_EQ(format.Parse(Resealed(asTwo)), std::nullopt);
}

TEST(HistoryIndex, PackingsAndTheCompanionOfAStepUnderWayReadBackAndOnlyThenIsItVersionThree)
{
    const HistoryIndex format(kMovieKinds);
    HistoryRecord record;
    record.identity = {1, 2, 3, 4};
    record.steps = {Step(1, {7, 7}, 1), Step(1, {7, 8}, 2)};
    // A single packed file is enough to need version 3; the other step stays as it was.
    record.steps[1].file.packing = Packing::Zstd;
    record.current = 1;
    record.pending = Unfinished::Applying;
    record.nextFileId = 4;
    const Bytes packed = format.Serialize(record);
    EXPECT_EQ(packed[kVersionAt], 3);
    EXPECT_EQ(format.Parse(packed), record);

    // The companion takes file id 3, still below nextFileId. FileIds must list it after the files
    // of the steps, or its data file would not be counted among those in use.
    record.companion = CompanionSides{{3, 0xABCD, Packing::Zstd}, 12, 0};
    const Bytes withCompanion = format.Serialize(record);
    EXPECT_EQ(format.Parse(withCompanion), record);
    EXPECT_EQ(record.FileIds(), (std::vector<std::uint64_t>{1, 2, 3}));

    // Neither a packed file nor a companion: the bytes of version 2 exactly.
    record.companion.reset();
    // With the packing back to Runs only the time set next is left to raise the version, so it
    // falls to 2 and not to 1.
    record.steps[1].file.packing = Packing::Runs;
    record.steps[0].madeMs = 9;
    EXPECT_EQ(format.Serialize(record)[kVersionAt], 2);
}

TEST(HistoryIndex, ACompanionThatCannotBeOrAnUnknownPackingMakesTheIndexUnreadable)
{
    const HistoryIndex format(kMovieKinds);
    // Makes a record of one step whose current fits the pending state, 1 for a revert and 0 for an
    // apply, and whose nextFileId of 3 is above both ids used here. That leaves the companion as
    // the only possible reason for a refusal.
    const auto withCompanion = [](Unfinished pending, std::uint64_t companionId) {
        HistoryRecord record;
        record.steps = {Step(1, {7, 7}, 1)};
        record.current = pending == Unfinished::Reverting ? 1 : 0;
        record.pending = pending;
        record.nextFileId = 3;
        record.companion = CompanionSides{{companionId, 1, Packing::Runs}, 1, 1};
        return record;
    };
    // The unspoilt record must parse first, or the refusals below would prove nothing.
    ASSERT_TRUE(format.Parse(format.Serialize(withCompanion(Unfinished::Applying, 2))));
    HistoryRecord settled = withCompanion(Unfinished::Applying, 2);
    settled.current = 1;
    settled.pending = Unfinished::None;
    EXPECT_EQ(format.Parse(format.Serialize(settled)), std::nullopt) << "a companion with no step under way";
    EXPECT_EQ(format.Parse(format.Serialize(withCompanion(Unfinished::Reverting, 1))), std::nullopt)
        << "a companion sharing a step's file";

    Bytes unknown = format.Serialize(withCompanion(Unfinished::Applying, 2));
    // The companion's packing is the byte before its two sizes and the checksum.
    const std::size_t packingAt = unknown.size() - 4 - 16 - 1;
    // Runs is written as 0, so this confirms that the offset points at the packing before it is
    // changed.
    ASSERT_EQ(unknown[packingAt], 0);
    unknown[packingAt] = 2;
    EXPECT_EQ(format.Parse(Resealed(unknown)), std::nullopt) << "a packing no build knows";
}

TEST(HistoryIndex, AStepOfParametersWithNoFixedLengthCarriesItsLengthAndNeedsVersionThree)
{
    // A third kind, of parameters of any length.
    constexpr std::array<std::size_t, 3> kinds{18, 2, HistoryIndex::kVariableParams};
    const HistoryIndex format(kinds);
    HistoryRecord record;
    // A step of fixed length stands between one of five bytes and one of none, so a length read
    // wrongly would spoil the step after it, and an empty one must still carry its length.
    record.steps = {Step(2, {1, 2, 3, 4, 5}, 1), Step(1, {7, 7}, 2), Step(2, {}, 3)};
    record.current = 3;
    record.nextFileId = 4;
    const Bytes bytes = format.Serialize(record);
    EXPECT_EQ(bytes[kVersionAt], 3);
    EXPECT_EQ(format.Parse(bytes), record);

    // Read as an older version, which has no length to read it by.
    Bytes asTwo = bytes;
    asTwo[kVersionAt] = 2;
    EXPECT_EQ(format.Parse(Resealed(asTwo)), std::nullopt);
}

}  // namespace
}  // namespace plix

namespace plix {
namespace {

// Steps 1 and 2 on one branch, 4 after 1 on another (3 was dropped), the
// movie at 4.
HistoryRecord TreeRecord()
{
    // Each link gives a step's number, its parent and its visit mark, in the same order as the
    // steps. Numbers and file ids are separate: step 4 sits at position 2 and has file id 3. With
    // a tree, current is a step number and no longer a count, so it can be 4 with three steps.
    HistoryRecord record;
    record.identity = {1, 2, 3, 4};
    record.steps = {Step(1, {7, 7}, 1), Step(1, {7, 8}, 2), Step(1, {8, 7}, 3)};
    record.current = 4;
    record.nextFileId = 4;
    record.tree = HistoryTree{{{1, 0, 5}, {2, 1, 3}, {4, 1, 6}}, 5, 0};
    return record;
}

TEST(HistoryIndex, ATreeReadsBackAsVersionFourAndOnlyATreeIsWrittenSo)
{
    const HistoryIndex format(kMovieKinds);
    HistoryRecord record = TreeRecord();
    const Bytes bytes = format.Serialize(record);
    EXPECT_EQ(bytes[kVersionAt], 4);
    EXPECT_EQ(format.Parse(bytes), record);
    // A redo of step 2 under way, its companion too.
    record.current = 1;
    record.pending = Unfinished::Applying;
    // Step 2 was made after step 1, so current has to be 1 for this redo to be possible.
    record.tree->underWay = 2;
    record.tree->redo = true;
    record.companion = CompanionSides{{9, 1, Packing::Zstd}, 1, 1};
    record.nextFileId = 10;
    EXPECT_EQ(format.Parse(format.Serialize(record)), record);

    // Without a tree, the record is what an older build wrote.
    record.tree.reset();
    // A companion needs a step under way, so both go together. Neither times nor packed files
    // remain, and the version falls to 1.
    record.companion.reset();
    record.pending = Unfinished::None;
    EXPECT_EQ(format.Serialize(record)[kVersionAt], 1);
}

TEST(HistoryIndex, ATreeThatCannotBeMakesTheIndexUnreadable)
{
    const HistoryIndex format(kMovieKinds);
    // The rules broken here are that numbers start above 0 and rise along the links, that
    // nextNumber is above them all, that a parent is 0 or an earlier link, that current is in the
    // tree, and that the step under way agrees with the pending state.
    const struct {
        const char* why;
        std::function<void(HistoryRecord&)> spoil;
    } cases[] = {
        {"a step numbered 0", [](HistoryRecord& r) { r.tree->links[0].number = 0; }},
        {"numbers out of the order made", [](HistoryRecord& r) { r.tree->links[1].number = 5; }},
        {"a number the next step would take again", [](HistoryRecord& r) { r.tree->nextNumber = 4; }},
        {"a step after a later one", [](HistoryRecord& r) { r.tree->links[1].parent = 4; }},
        {"a step after one the tree does not hold", [](HistoryRecord& r) { r.tree->links[2].parent = 3; }},
        {"the movie at a step the tree does not hold", [](HistoryRecord& r) { r.current = 3; }},
        {"a step under way with nothing under way", [](HistoryRecord& r) { r.tree->underWay = 2; }},
        {"a redo with nothing under way", [](HistoryRecord& r) { r.tree->redo = true; }},
        {"made after another than the current one",
         [](HistoryRecord& r) {
             // Without the redo flag this is a step being made, whose parent must be the current
             // step; step 2 comes after 1 while the movie is at 4.
             r.pending = Unfinished::Applying;
             r.tree->underWay = 2;
         }},
        {"an undo of another than the current one",
         [](HistoryRecord& r) {
             // Only the current step can be undone, and that is 4.
             r.pending = Unfinished::Reverting;
             r.tree->underWay = 1;
         }},
    };
    ASSERT_TRUE(format.Parse(format.Serialize(TreeRecord())));
    for (const auto& c : cases) {
        HistoryRecord record = TreeRecord();
        c.spoil(record);
        EXPECT_EQ(format.Parse(format.Serialize(record)), std::nullopt) << c.why;
    }
}

}  // namespace
}  // namespace plix
