#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace plix {

// A set of frame numbers (1..2,147,483,647) built in ascending runs: its
// count, whether it holds a frame, and its members after and before a frame.
// Each stretch of 65,536 frames that holds any keeps them as runs, or as a
// bit a frame once its runs would take more room than that, so the set costs
// what its runs cost and never more than a bit a frame of those stretches.
class FrameSet {
public:
    static constexpr int kStretchShift = 16;
    static constexpr std::int32_t kStretchFrames = std::int32_t{1} << kStretchShift;

    // Adds frames first..last (1 <= first <= last), which lie after every frame added before.
    void Add(std::int32_t first, std::int32_t last);
    void Clear();

    std::int64_t Count() const { return m_count; }
    bool Contains(std::int32_t frame) const;
    // The smallest member above `frame`, or the largest below it; Before
    // takes one past the longest movie's last frame too, so every member is
    // before something.
    std::optional<std::int32_t> After(std::int32_t frame) const;
    std::optional<std::int32_t> Before(std::int64_t frame) const;

    // What the members take, their stretches' bookkeeping included.
    std::size_t HeldBytes() const;

private:
    // Offsets within a stretch: frame - 1 - stretch * kStretchFrames.
    struct Run {
        std::uint16_t first;
        std::uint16_t last;
    };
    struct Stretch {
        std::int32_t index = 0;
        std::vector<Run> runs;            // while sparse
        std::vector<std::uint64_t> bits;  // once dense: kStretchFrames / 64 words
    };
    static constexpr std::size_t kWords = kStretchFrames / 64;
    // The runs that take as much room as the stretch's bits.
    static constexpr std::size_t kMostRuns = kWords * sizeof(std::uint64_t) / sizeof(Run);

    static void AddToStretch(Stretch& stretch, std::uint16_t first, std::uint16_t last);
    static std::optional<std::uint16_t> FirstFrom(const Stretch& stretch, std::uint16_t offset);
    static std::optional<std::uint16_t> LastUpTo(const Stretch& stretch, std::uint16_t offset);
    static std::int32_t FrameOf(const Stretch& stretch, std::uint16_t offset);

    std::vector<Stretch> m_stretches;  // ascending by index, none empty
    std::int64_t m_count = 0;
};

}  // namespace plix
