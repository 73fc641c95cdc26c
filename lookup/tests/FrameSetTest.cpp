/*
 * Compares FrameSet's answers with a plain model kept beside it, one flag a frame and a sorted
 * list of members. AddRandomRuns fills both with the same runs, Finish builds the list from the
 * flags, and ExpectSameAs then asks both about every frame of the range. The remaining tests use
 * sets with known answers for the ends of the 32-bit range, runs over several stretches and the
 * memory held.
 */
#include "lookup/FrameSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace plix {
namespace {

constexpr std::int32_t kLastFrame = std::numeric_limits<std::int32_t>::max();

// The same set as a flag a frame from frame `base` on, and as the sorted list of its members.
struct Reference {
    // held[i] stands for frame base + i, so a model near the largest frame number needs flags for
    // its own frames only.
    std::int32_t base = 1;
    std::vector<bool> held;
    std::vector<std::int64_t> members;

    // Has to run once, after the flags are complete: After and Before search the list it builds,
    // and a second call would add the members again.
    void Finish()
    {
        for (std::size_t i = 0; i < held.size(); ++i)
            if (held[i]) members.push_back(base + static_cast<std::int64_t>(i));
    }
    bool Contains(std::int64_t frame) const
    {
        return frame >= base && frame - base < std::ssize(held) &&
               held[static_cast<std::size_t>(frame - base)];
    }
    std::optional<std::int32_t> After(std::int64_t frame) const
    {
        // upper_bound skips frame itself: with members 3, 5 and 9, After(5) is 9.
        const auto found = std::upper_bound(members.begin(), members.end(), frame);
        if (found == members.end()) return std::nullopt;
        return static_cast<std::int32_t>(*found);
    }
    std::optional<std::int32_t> Before(std::int64_t frame) const
    {
        // lower_bound stops at the first member not below frame, so the one before it is strictly
        // smaller: with 3, 5 and 9, Before(5) is 3.
        const auto found = std::lower_bound(members.begin(), members.end(), frame);
        if (found == members.begin()) return std::nullopt;
        return static_cast<std::int32_t>(*std::prev(found));
    }
};

// Runs added in ascending order over `frames` frames from `base`: each a
// run of 1 to `longest` frames after a gap of 1 to `longest`, sometimes
// right after the one before (which the set must join up).
void AddRandomRuns(FrameSet& set, Reference& reference, std::int32_t base, std::int32_t frames, int longest,
                   std::mt19937& random)
{
    reference.base = base;
    reference.held.assign(static_cast<std::size_t>(frames), false);
    std::int64_t at = base + static_cast<std::int64_t>(random() % 3);
    while (true) {
        const std::int64_t last = at + static_cast<std::int64_t>(random() % static_cast<unsigned>(longest));
        // A run that would pass the end is dropped whole, which also keeps both casts below within
        // 32 bits.
        if (last >= std::int64_t{base} + frames) break;
        set.Add(static_cast<std::int32_t>(at), static_cast<std::int32_t>(last));
        for (std::int64_t frame = at; frame <= last; ++frame)
            reference.held[static_cast<std::size_t>(frame - base)] = true;
        // With longest 2 and a run ending at 10, the next starts at 11 one time in four, otherwise
        // at 12 or 13.
        at = last + 1 +
             (random() % 4 == 0 ? 0
                                : 1 + static_cast<std::int64_t>(random() % static_cast<unsigned>(longest)));
    }
    reference.Finish();
}

void ExpectSameAs(const FrameSet& set, const Reference& reference, const std::string& what)
{
    std::int64_t count = 0;
    for (const bool held : reference.held) count += held ? 1 : 0;
    EXPECT_EQ(set.Count(), count) << what;
    // In the case that reaches the largest frame number, end is one more than 32 bits hold; the
    // loop is therefore capped before the cast.
    const std::int64_t end = reference.base + std::ssize(reference.held);
    // The questions at every frame, and one past either end.
    for (std::int64_t frame = reference.base - 1; frame <= std::min<std::int64_t>(end, kLastFrame); ++frame) {
        const auto at = static_cast<std::int32_t>(frame);
        ASSERT_EQ(set.Contains(at), reference.Contains(frame)) << what << ", frame " << frame;
        ASSERT_EQ(set.After(at), reference.After(frame)) << what << ", after frame " << frame;
        ASSERT_EQ(set.Before(at), reference.Before(frame)) << what << ", before frame " << frame;
    }
}

TEST(FrameSetTest, AnswersAsAFlagAFrameDoesForSparseAndDenseStretches)
{
    struct Case {
        const char* name;
        std::int32_t base;
        int longest;  // the longest run and gap: 1 or 2 makes the stretches dense
    };
    const Case cases[] = {
        {"long runs and gaps", 1, 3000},
        {"short runs, dense stretches", 1, 2},
        {"alternate frames", 1, 1},
        {"mixed, starting inside a stretch", 40000, 40},
        {"up to the longest movie's last frame", kLastFrame - (3 * FrameSet::kStretchFrames + 1000) + 1, 7},
    };
    // All cases draw from one generator, so adding or moving a case changes the runs of those
    // after it.
    std::mt19937 random(20261224);
    for (const Case& test : cases) {
        FrameSet set;
        Reference reference;
        AddRandomRuns(set, reference, test.base, 3 * FrameSet::kStretchFrames + 1000, test.longest, random);
        ExpectSameAs(set, reference, test.name);
    }
}

TEST(FrameSetTest, EndsOfTheFrameNumbers)
{
    FrameSet set;
    EXPECT_EQ(set.After(0), std::nullopt);
    EXPECT_EQ(set.Before(kLastFrame), std::nullopt);
    EXPECT_FALSE(set.Contains(1));
    set.Add(1, 1);
    set.Add(kLastFrame, kLastFrame);
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(set.After(0), 1);
    // Frame numbers below 1 may be asked about; they come before every member.
    EXPECT_EQ(set.After(-5), 1);
    EXPECT_EQ(set.After(1), kLastFrame);
    EXPECT_EQ(set.After(kLastFrame), std::nullopt);
    EXPECT_EQ(set.Before(kLastFrame), 1);
    EXPECT_EQ(set.Before(1), std::nullopt);
    EXPECT_EQ(set.Before(std::int64_t{kLastFrame} + 1), kLastFrame) << "the last frame is before no frame";
    EXPECT_TRUE(set.Contains(kLastFrame));
    EXPECT_FALSE(set.Contains(0));
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_FALSE(set.Contains(1));
    EXPECT_EQ(set.After(0), std::nullopt);
}

TEST(FrameSetTest, ARunAcrossStretchesIsWholeAndCountedOnce)
{
    FrameSet set;
    set.Add(FrameSet::kStretchFrames - 2, 3 * FrameSet::kStretchFrames + 5);
    // Added in pieces too, each right after the one before.
    set.Add(3 * FrameSet::kStretchFrames + 6, 3 * FrameSet::kStretchFrames + 6);
    set.Add(3 * FrameSet::kStretchFrames + 7, 4 * FrameSet::kStretchFrames);
    // From kStretchFrames - 2 to 4 * kStretchFrames, both included, is 3 * kStretchFrames + 3
    // frames.
    EXPECT_EQ(set.Count(), 3 * std::int64_t{FrameSet::kStretchFrames} + 3);
    for (const std::int32_t frame :
         {FrameSet::kStretchFrames - 2, FrameSet::kStretchFrames, FrameSet::kStretchFrames + 1,
          2 * FrameSet::kStretchFrames, 4 * FrameSet::kStretchFrames})
        EXPECT_TRUE(set.Contains(frame)) << frame;
    EXPECT_FALSE(set.Contains(4 * FrameSet::kStretchFrames + 1));
    EXPECT_EQ(set.After(5), FrameSet::kStretchFrames - 2);
    EXPECT_EQ(set.Before(kLastFrame), 4 * FrameSet::kStretchFrames);
}

TEST(FrameSetTest, MemoryIsThatOfItsRunsAndAtMostABitAFrame)
{
    // Every frame of the longest movie: one run, however many stretches it spans.
    FrameSet whole;
    whole.Add(1, kLastFrame);
    EXPECT_EQ(whole.Count(), kLastFrame);
    // 4 MiB is far below the 256 MiB that one bit for each frame would take, so a long run cannot
    // be stored as bits.
    EXPECT_LT(whole.HeldBytes(), std::size_t{4} << 20);

    // Every other frame of 2^22: as many runs as frames, held as bits.
    constexpr std::int32_t kFrames = 1 << 22;
    FrameSet alternate;
    for (std::int32_t frame = 1; frame <= kFrames; frame += 2) alternate.Add(frame, frame);
    EXPECT_EQ(alternate.Count(), kFrames / 2);
    // One bit a frame is 524288 bytes here, and 65536 more are allowed for the rest. The 2097152
    // runs as pairs of 32-bit numbers would take 16 MiB.
    EXPECT_LE(alternate.HeldBytes(), std::size_t{kFrames} / 8 + 64 * 1024);
    EXPECT_TRUE(alternate.Contains(kFrames - 1));
    EXPECT_FALSE(alternate.Contains(kFrames));
    EXPECT_EQ(alternate.Before(kFrames + 100), kFrames - 1);
}

}  // namespace
}  // namespace plix
