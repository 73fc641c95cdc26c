/*
 * Checks FrameFind's searches against a plain reference that decodes one frame at a time from the
 * same file bytes. Random or hand-made records go through FileOf into a byte vector, ReaderOf
 * serves it to FrameFind, and ReferenceMatch or ReferenceNext reads the vector directly. Shown
 * turns outcomes into text, so that one comparison covers the frame, the wrap and the error code.
 * Other tests use expected values written out by hand for progress, cancelling, read failures and
 * the last 32-bit frame number.
 */
#include "lookup/FrameFind.h"

#include "common/ChangeProgress.h"
#include "lookup/tests/MovieInMemory.h"
#include "record/ButtonLayout.h"
#include "record/FrameDecoder.h"
#include "record/MovieFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace plix {
namespace {

using testing::FrameCountOf;
using testing::ReaderOf;

using Records = std::vector<FrameBytes>;

// A movie file's bytes: the header, then the records; `shortLast` leaves
// the last record 2 bytes long.
std::vector<std::uint8_t> FileOf(const Records& records, bool shortLast = false)
{
    std::vector<std::uint8_t> file(MovieFile::MovieHeaderSize, 0);
    for (const FrameBytes& record : records) file.insert(file.end(), record.begin(), record.end());
    if (shortLast && !records.empty()) file.pop_back();
    return file;
}

// Input that holds and releases in runs, so every kind has frames to find.
Records RandomRecords(std::size_t frames, std::mt19937& random)
{
    // A clear bit is a held button, so these stand for nothing held, one button held (three
    // different ones) and all eight held.
    const std::uint8_t usual[] = {0xFF, 0xFE, 0xEF, 0x7F, 0x00};
    Records records(frames, kNothingHeld);
    // Frame 1 starts with nothing held. Each later record copies the one before and gets a new
    // byte about one time in three, which gives Held and Released runs to find and Pressed and
    // LetGo separate edges.
    for (std::size_t frame = 1; frame < frames; ++frame) {
        records[frame] = records[frame - 1];
        if (random() % 3 != 0) continue;
        const std::size_t byte = random() % 3;
        records[frame][byte] = random() % 4 == 0 ? static_cast<std::uint8_t>(random()) : usual[random() % 5];
    }
    return records;
}

// What each frame should match, decoded the way the window shows frames.
bool ReferenceMatch(const FindTarget& target, bool threePlayer, const std::vector<std::uint8_t>& file,
                    std::int32_t frame)
{
    const auto recordOf = [&](std::int32_t at) {
        // Bytes past the end of the file stay 0 here, which reads as held, so the reference treats
        // a short last record the way the search has to.
        FrameBytes bytes{0, 0, 0};
        const auto offset = static_cast<std::size_t>(MovieFile::FrameOffset(at));
        for (std::size_t i = 0; i < 3; ++i)
            if (offset + i < file.size()) bytes[i] = file[offset + i];
        return bytes;
    };
    const auto held = [&](std::int32_t at) {
        const auto players = DecodeFrame(recordOf(at), threePlayer);
        return players[static_cast<std::size_t>(target.player - 1)]
            .Buttons[static_cast<std::size_t>(target.button - 1)]
            .Held;
    };
    switch (target.kind) {
        case FindKind::Held:
            return held(frame);
        case FindKind::Released:
            return !held(frame);
        case FindKind::Pressed:
            // The test of frame > 1 comes first so that no record before frame 1 is decoded, and
            // it keeps frame 1 out of the three kinds that compare neighbours.
            return frame > 1 && !held(frame - 1) && held(frame);
        case FindKind::LetGo:
            return frame > 1 && held(frame - 1) && !held(frame);
        case FindKind::Changed:
            return frame > 1 && recordOf(frame - 1) != recordOf(frame);
        case FindKind::Note:  // markers, not input: MarkerFind's
            break;
    }
    return false;
}

// Looks at each frame once, with a start inside the movie coming last. For 5 frames, from 3
// forward, it looks at 4, 5, 1, 2, 3 and sets wrapped on the step to 1. A start of 0 going
// forward, or count + 1 going backward, covers the movie without a wrap.
FindOutcome ReferenceNext(const FindTarget& target, bool threePlayer, const std::vector<std::uint8_t>& file,
                          std::int32_t from, FindDirection direction)
{
    const std::int32_t count = FrameCountOf(file);
    const std::int32_t step = direction == FindDirection::Forward ? 1 : -1;
    FindOutcome outcome;
    std::int32_t frame = from;
    for (std::int32_t looked = 0; looked < count; ++looked) {
        frame += step;
        if (frame > count || frame < 1) {
            // A start outside the movie can wrap on the first step: from 0 backward goes to -1 and
            // is put at the last frame.
            frame = step > 0 ? 1 : count;
            outcome.wrapped = true;
        }
        if (ReferenceMatch(target, threePlayer, file, frame)) {
            outcome.kind = FindOutcome::Kind::Found;
            outcome.frame = frame;
            return outcome;
        }
    }
    return FindOutcome{};
}

// Gives the wrap only for a found frame and the code only for a failure, so the other two outcomes
// compare equal whatever those fields hold.
std::string Shown(const FindOutcome& outcome)
{
    switch (outcome.kind) {
        case FindOutcome::Kind::Found:
            return std::to_string(outcome.frame) + (outcome.wrapped ? " wrapped" : "");
        case FindOutcome::Kind::NotFound:
            return "not found";
        case FindOutcome::Kind::Cancelled:
            return "cancelled";
        case FindOutcome::Kind::Failed:
            return "failed " + std::to_string(outcome.error);
    }
    return {};
}

// Covers the corners of each format: the third player exists only with three players, buttons 9 to
// 12 only with two. That makes 13 targets for three players and 17 for two.
std::vector<FindTarget> TargetsOf(bool threePlayer)
{
    std::vector<FindTarget> targets;
    for (FindKind kind : {FindKind::Held, FindKind::Released, FindKind::Pressed, FindKind::LetGo}) {
        targets.push_back({kind, 1, 1});
        targets.push_back({kind, 2, 5});
        targets.push_back(threePlayer ? FindTarget{kind, 3, 8} : FindTarget{kind, 2, 12});
        if (!threePlayer) targets.push_back({kind, 1, 9});
    }
    targets.push_back({FindKind::Changed});
    return targets;
}

// Blocks of one frame put every frame's predecessor in another block; seven
// cross a block boundary at every few frames.
TEST(FrameFindTest, NextAgreesWithTheReferenceForEveryKindDirectionAndStart)
{
    // The fixed seed gives the same movies on each run, so a failure can be repeated.
    std::mt19937 random(20261224);
    int wrappedFinds = 0;
    int plainFinds = 0;
    int misses = 0;
    for (const bool threePlayer : {true, false}) {
        for (const bool shortLast : {false, true}) {
            const std::vector<std::uint8_t> file = FileOf(RandomRecords(45, random), shortLast);
            const std::int32_t count = FrameCountOf(file);
            for (const std::int32_t block : {1, 7, 1000}) {
                for (const FindTarget& target : TargetsOf(threePlayer)) {
                    // One FrameFind serves both directions and all starts, so anything a search
                    // leaves behind in it would show up in a later one.
                    FrameFind find(target, threePlayer, count, ReaderOf(file), block);
                    for (const FindDirection direction : {FindDirection::Forward, FindDirection::Backward}) {
                        for (std::int32_t from = 0; from <= count + 1; ++from) {
                            const FindOutcome expected =
                                ReferenceNext(target, threePlayer, file, from, direction);
                            const FindOutcome got = find.Next(from, direction);
                            ASSERT_EQ(Shown(got), Shown(expected))
                                << target.Describe() << (threePlayer ? " 3-player" : " 2-player")
                                << (direction == FindDirection::Forward ? " forward" : " backward")
                                << " from " << from << " block " << block << (shortLast ? " short last" : "");
                            if (got.kind != FindOutcome::Kind::Found)
                                ++misses;
                            else if (got.wrapped)
                                ++wrappedFinds;
                            else
                                ++plainFinds;
                        }
                    }
                }
            }
        }
    }
    // The movies must have exercised each way a search can end.
    EXPECT_GT(wrappedFinds, 0);
    EXPECT_GT(plainFinds, 0);
    EXPECT_GT(misses, 0);
}

TEST(FrameFindTest, EachListsTheReferencesMatchesOfAnyRange)
{
    std::mt19937 random(7);
    for (const bool threePlayer : {true, false}) {
        const std::vector<std::uint8_t> file = FileOf(RandomRecords(60, random), true);
        const std::int32_t count = FrameCountOf(file);
        for (const FindTarget& target : TargetsOf(threePlayer)) {
            FrameFind find(target, threePlayer, count, ReaderOf(file), 8);
            // The ranges cover the whole movie, single frames near the start and at the end, a
            // stretch in the middle and one that asks for 5 frames more than there are, where the
            // expected list is held to the last frame.
            for (const auto& [first, last] : {std::pair{1, count}, std::pair{2, 2}, std::pair{9, 17},
                                              std::pair{count, count}, std::pair{30, count + 5}}) {
                std::vector<std::int32_t> expected;
                for (std::int32_t frame = first; frame <= std::min(last, count); ++frame)
                    if (ReferenceMatch(target, threePlayer, file, frame)) expected.push_back(frame);
                std::vector<std::int32_t> got;
                const FindOutcome outcome = find.Each(first, last, [&got](std::int32_t frame) {
                    got.push_back(frame);
                    return true;
                });
                // NotFound here means that the callback never stopped the walk, even when matches
                // were handed to it.
                EXPECT_EQ(outcome.kind, FindOutcome::Kind::NotFound);
                EXPECT_EQ(got, expected) << target.Describe() << " frames " << first << " to " << last;
            }
        }
    }
}

TEST(FrameFindTest, EachStopsWhenToldTo)
{
    const std::vector<std::uint8_t> file = FileOf(Records(20, FrameBytes{0xFE, 0xFF, 0xFF}));
    FrameFind find({FindKind::Held, 1, 1}, true, 20, ReaderOf(file), 4);
    std::vector<std::int32_t> got;
    const FindOutcome outcome = find.Each(5, 20, [&got](std::int32_t frame) {
        got.push_back(frame);
        // The third match returns false, so frame 7 is still handed over and nothing after it;
        // being stopped by the callback is reported as Found.
        return got.size() < 3;
    });
    EXPECT_EQ(outcome.kind, FindOutcome::Kind::Found);
    EXPECT_EQ(got, (std::vector<std::int32_t>{5, 6, 7}));
}

// Frame 1 has no frame before it: held there from the start is not a press.
TEST(FrameFindTest, FrameOneIsNeverPressedLetGoOrChanged)
{
    // 0xEF clears bit 4 of the first byte, which holds player 1's button 5, the target used below.
    const FrameBytes a{0xEF, 0xFF, 0xFF};
    struct Case {
        const char* name;
        Records records;
        FindKind kind;
        std::string forward, backward;
    };
    const Case cases[] = {
        {"held from the start", {a, a, a}, FindKind::Pressed, "not found", "not found"},
        {"held from the start, then pressed again", {a, kNothingHeld, a}, FindKind::Pressed, "3", "3"},
        {"released from the start", {kNothingHeld, kNothingHeld}, FindKind::LetGo, "not found", "not found"},
        {"frame 1 differs from nothing", {a, a}, FindKind::Changed, "not found", "not found"},
        {"held from the start still is held", {a, kNothingHeld}, FindKind::Held, "1", "1"},
    };
    for (const Case& row : cases) {
        const std::vector<std::uint8_t> file = FileOf(row.records);
        FrameFind find({row.kind, 1, 5}, true, FrameCountOf(file), ReaderOf(file));
        // Both searches start just outside the movie, so a hit is shown without wrapped. In the
        // second row, frame 3 is the one press, reached from either side.
        EXPECT_EQ(Shown(find.Next(0, FindDirection::Forward)), row.forward) << row.name;
        EXPECT_EQ(Shown(find.Next(FrameCountOf(file) + 1, FindDirection::Backward)), row.backward)
            << row.name;
    }
}

// The third byte of a 2-byte last record reads as 0, as the grid shows it:
// every button it holds is held there.
TEST(FrameFindTest, TheShortLastRecordCountsItsMissingByteAsHeld)
{
    const std::vector<std::uint8_t> file = FileOf(Records(5, kNothingHeld), true);
    ASSERT_EQ(FrameCountOf(file), 5);
    // Player 3's buttons are in the missing third byte: released in frames 1 to 4 and held in 5,
    // so frame 5 is a press.
    FrameFind player3(FindTarget{FindKind::Pressed, 3, 1}, true, 5, ReaderOf(file));
    EXPECT_EQ(Shown(player3.Next(0, FindDirection::Forward)), "5");
    FrameFind changed(FindTarget{FindKind::Changed}, true, 5, ReaderOf(file));
    // Starting on frame 5 itself, the search has to go round through 1 to 4, which are alike,
    // before it returns to 5.
    EXPECT_EQ(Shown(changed.Next(5, FindDirection::Forward)), "5 wrapped");
    FrameFind player1(FindTarget{FindKind::Held, 1, 1}, true, 5, ReaderOf(file));
    EXPECT_EQ(Shown(player1.Next(0, FindDirection::Forward)), "not found");
}

// Keeps what a search reports, so that a test can check the values and number of the calls.
// Advance answers false on the call whose number is stopAt; with 0 it never does, because the list
// has at least one entry by then.
class RecordingProgress : public ChangeProgress {
public:
    void Begin(const std::string& what, std::uint64_t totalFrames, bool cancellable) override
    {
        begun = what;
        total = totalFrames;
        offeredCancel = cancellable;
    }
    bool Advance(std::uint64_t doneFrames) override
    {
        advanced.push_back(doneFrames);
        return advanced.size() != stopAt;
    }
    void End() override { ++ended; }

    std::size_t stopAt = 0;
    std::string begun;
    std::uint64_t total = 0;
    bool offeredCancel = false;
    std::vector<std::uint64_t> advanced;
    int ended = 0;
};

// Long stretches where nothing can match, which a search passes over many
// frames at a time, with the target's button toggled in single frames at the
// edges of those stretches, of the blocks and of the movie, and then in every
// other frame of a stretch (which only the frame before tells from none).
TEST(FrameFindTest, FindsLoneMatchesInLongStretchesOfNone)
{
    constexpr std::int32_t kCount = 2000;
    // Each frame may appear only once, since toggling it twice would restore the background. The
    // loop adds the odd frames 1201 to 1699.
    std::vector<std::int32_t> toggled = {1,   2,   8,   9,    255,  256,  257, 263,
                                         264, 511, 769, 1000, 1001, 1998, 2000};
    for (std::int32_t frame = 1201; frame <= 1700; frame += 2) toggled.push_back(frame);
    for (const bool threePlayer : {true, false}) {
        for (const FindTarget& target : TargetsOf(threePlayer)) {
            // For Changed, the button of the first target.
            const ButtonBit bit =
                *FindButtonBit(target.kind == FindKind::Changed ? 1 : target.player,
                               target.kind == FindKind::Changed ? 1 : target.button, threePlayer);
            for (const std::uint8_t background : {std::uint8_t{0xFF}, std::uint8_t{0x00}}) {
                Records records(kCount, FrameBytes{background, background, background});
                // On 0xFF the XOR clears the bit and presses the button, on 0x00 it sets the bit
                // and releases it, so the same list gives lone presses and lone releases.
                for (const std::int32_t frame : toggled)
                    records[static_cast<std::size_t>(frame - 1)][static_cast<std::size_t>(bit.Byte)] ^=
                        bit.Mask();
                const std::vector<std::uint8_t> file = FileOf(records);
                std::vector<std::int32_t> expected;
                for (std::int32_t frame = 1; frame <= kCount; ++frame)
                    if (ReferenceMatch(target, threePlayer, file, frame)) expected.push_back(frame);
                // Blocks of 100 and 1000 split the 2000 frames; 4096 holds them all.
                for (const std::int32_t block : {100, 1000, 4096}) {
                    const std::string where = target.Describe() + (threePlayer ? " 3-player" : " 2-player") +
                                              " on " + std::to_string(background) + ", blocks of " +
                                              std::to_string(block);
                    FrameFind find(target, threePlayer, kCount, ReaderOf(file), block);
                    std::vector<std::int32_t> found;
                    find.Each(1, kCount, [&found](std::int32_t frame) {
                        found.push_back(frame);
                        return true;
                    });
                    ASSERT_EQ(found, expected) << where;
                    for (std::int32_t from = 0; from <= kCount + 1; from += 37)
                        for (const FindDirection direction :
                             {FindDirection::Forward, FindDirection::Backward})
                            ASSERT_EQ(Shown(find.Next(from, direction)),
                                      Shown(ReferenceNext(target, threePlayer, file, from, direction)))
                                << where << " from " << from;
                }
            }
        }
    }
}

TEST(FrameFindTest, ReportsEachBlockAndStopsWhenCancelled)
{
    const std::vector<std::uint8_t> file = FileOf(Records(100, kNothingHeld));
    std::vector<std::size_t> reads;
    FrameFind find({FindKind::Pressed, 2, 6}, true, 100, ReaderOf(file, &reads), 30);
    RecordingProgress progress;
    find.SetProgress(&progress);
    // From frame 60 forward: 61..100, then 1..60 after the wrap.
    EXPECT_EQ(Shown(find.Next(60, FindDirection::Forward)), "not found");
    EXPECT_EQ(progress.begun, "Find 2:B pressed");
    EXPECT_EQ(progress.total, 100u);
    EXPECT_TRUE(progress.offeredCancel);
    // The blocks are 61..90, 91..100, 1..30 and 31..60, so the running total goes 30, 40, 70, 100.
    EXPECT_EQ(progress.advanced, (std::vector<std::uint64_t>{30, 40, 70, 100}));
    EXPECT_EQ(progress.ended, 1);
    // Each read is one block and the frame before it.
    EXPECT_EQ(reads, (std::vector<std::size_t>{31, 11, 30, 31}));

    RecordingProgress stopping;
    // The second report is refused; no further block is reported, and End still comes once.
    stopping.stopAt = 2;
    find.SetProgress(&stopping);
    EXPECT_EQ(Shown(find.Next(0, FindDirection::Backward)), "cancelled");
    EXPECT_EQ(stopping.advanced.size(), 2u);
    EXPECT_EQ(stopping.ended, 1);
}

// The longest movie's frame count plus one does not fit in 32 bits; a
// search must still reach its last frame and go on from either end.
TEST(FrameFindTest, TheLongestMoviesLastFrameIsFoundAndPassedEitherWay)
{
    constexpr std::int32_t kLast = 2147483647;
    // Every frame holds 1:U but frames 3 and kLast - 1: it is pressed in frames 4 and kLast.
    const RecordReader reader = [](std::int32_t first, std::span<std::uint8_t> into) -> Result<std::size_t> {
        // A zero byte holds all its buttons. The records are made up as they are asked for, since
        // the whole movie would take about 6.4 billion bytes.
        std::fill(into.begin(), into.end(), std::uint8_t{0});
        // The sums are done in 64 bits because first plus the block length can pass the largest
        // 32-bit number. Setting the lowest bit releases 1:U for that one frame, so the next frame
        // is the press.
        for (const std::int64_t released : {std::int64_t{3}, std::int64_t{kLast} - 1})
            if (released >= first && released < first + static_cast<std::int64_t>(into.size() / 3))
                into[static_cast<std::size_t>(3 * (released - first))] = 0x01;
        return into.size();
    };
    FrameFind find({FindKind::Pressed, 1, 1}, true, kLast, reader);
    struct Case {
        std::int32_t from;
        FindDirection direction;
        std::string found;
    };
    // Backward from 4 the search passes 3, 2 and 1 and goes on at the end; frame 1 is held but
    // cannot be a press. Each answer lies close to its start or to the wrap, so none needs a walk
    // through the whole movie.
    const Case cases[] = {
        {0, FindDirection::Forward, "4"},
        {kLast - 1, FindDirection::Forward, "2147483647"},
        {kLast, FindDirection::Forward, "4 wrapped"},
        {5, FindDirection::Backward, "4"},
        {4, FindDirection::Backward, "2147483647 wrapped"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(find.Next(c.from, c.direction)), c.found)
            << "from " << c.from << (c.direction == FindDirection::Forward ? " forward" : " backward");
}

TEST(FrameFindTest, AReadFailureEndsTheSearchWithItsCode)
{
    int calls = 0;
    const RecordReader failing = [&calls](std::int32_t, std::span<std::uint8_t>) -> Result<std::size_t> {
        // The first read succeeds and the second fails with 57, so the error arrives when the
        // search is already under way.
        return ++calls == 2 ? Result<std::size_t>(FileError{57}) : Result<std::size_t>(std::size_t{0});
    };
    FrameFind find({FindKind::Changed}, false, 50, failing, 10);
    RecordingProgress progress;
    find.SetProgress(&progress);
    EXPECT_EQ(Shown(find.Next(0, FindDirection::Forward)), "failed 57");
    // A failure still closes the progress exactly once.
    EXPECT_EQ(progress.ended, 1);
}

TEST(FrameFindTest, TargetsNameTheirButtonAsTheBatchToolDoes)
{
    EXPECT_EQ((FindTarget{FindKind::LetGo, 2, 12}).Describe(), "2:M let go");
    EXPECT_EQ((FindTarget{FindKind::Held, 1, 1}).Describe(), "1:U held");
    EXPECT_EQ((FindTarget{FindKind::Changed}).Describe(), "any change");
    // Fitting depends on both numbers: player 3 has a button 8 but does not exist with two
    // players, and button 9 does not exist with three.
    EXPECT_TRUE((FindTarget{FindKind::Held, 3, 8}).FitsFormat(true));
    EXPECT_FALSE((FindTarget{FindKind::Held, 3, 1}).FitsFormat(false));
    EXPECT_FALSE((FindTarget{FindKind::Held, 1, 9}).FitsFormat(true));
    EXPECT_TRUE((FindTarget{FindKind::Held, 2, 9}).FitsFormat(false));
}

}  // namespace
}  // namespace plix
