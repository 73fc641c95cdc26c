#pragma once

#include "fileio/Result.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plix {

class MarkerSet;

// How many frames of one stretch hold any button of each player.
struct StretchCounts {
    std::array<std::uint32_t, 3> players{};
    bool operator==(const StretchCounts&) const = default;
};

// The movie cut into at most kMostStretches equal stretches of frames (the
// last perhaps shorter), a power of two frames each so that a movie that
// grows or shrinks a little mostly keeps its stretches. Memory is bounded
// whatever the length; a pixel row of the overview combines the stretches it
// covers, so drawing at any height counts nothing again.
class StretchLayout {
public:
    static constexpr std::int32_t kMostStretches = 1 << 16;

    StretchLayout() = default;
    explicit StretchLayout(std::int32_t frameCount);

    std::int32_t FrameCount() const { return m_frames; }
    std::int32_t StretchFrames() const { return m_stretchFrames; }
    std::int32_t Stretches() const;
    std::int32_t StretchOf(std::int32_t frame) const { return (frame - 1) / m_stretchFrames; }
    std::int32_t FirstFrame(std::int32_t stretch) const { return stretch * m_stretchFrames + 1; }
    std::int32_t LastFrame(std::int32_t stretch) const;
    bool operator==(const StretchLayout&) const = default;

private:
    std::int32_t m_frames = 0;
    std::int32_t m_stretchFrames = 1;
};

// The counts of every stretch of a movie, with which of them are known.
class OverviewCounts {
public:
    OverviewCounts() = default;
    OverviewCounts(std::int32_t frameCount, bool threePlayer);

    const StretchLayout& Layout() const { return m_layout; }
    bool Is3Player() const { return m_threePlayer; }
    bool Known(std::int32_t stretch) const { return m_known[static_cast<std::size_t>(stretch)]; }
    const StretchCounts& At(std::int32_t stretch) const
    {
        return m_counts[static_cast<std::size_t>(stretch)];
    }
    void Set(std::int32_t stretch, const StretchCounts& counts);
    void Forget(std::int32_t firstStretch, std::int32_t lastStretch);
    // How many stretches from the first on are known, one after another.
    std::int32_t KnownPrefix() const;

private:
    StretchLayout m_layout;
    bool m_threePlayer = true;
    std::vector<StretchCounts> m_counts;
    std::vector<bool> m_known;
};

// One pixel row of the overview: the stretches it covers combined.
struct OverviewRow {
    std::int32_t firstFrame = 1;
    std::int32_t lastFrame = 0;
    // Frames of the row whose stretches are known, and how many of them hold each player's input.
    std::int64_t countedFrames = 0;
    std::array<std::int64_t, 3> players{};

    // 0..1: the share of the counted frames that hold the player's input; none before any is counted.
    std::optional<double> Share(int player) const;
    bool operator==(const OverviewRow&) const = default;
};

// The stretches row `row` of `rows` covers (first, last); the last rows may share one with the row before.
std::pair<std::int32_t, std::int32_t> RowStretches(const StretchLayout& layout, int row, int rows);
OverviewRow CombineRow(const OverviewCounts& counts, int row, int rows);
// The row of `rows` that shows `frame`.
int RowOfFrame(const StretchLayout& layout, std::int32_t frame, int rows);

using OverviewReader = std::function<Result<std::size_t>(std::int32_t first, std::span<std::uint8_t> into)>;

// Counts stretches first..last of `layout` through `reader`, in large blocks,
// handing each stretch's counts to `counted` in order; `goOn` is asked between
// blocks and stops the count when false. Returns the error of a failed read.
Status CountStretches(const OverviewReader& reader, const StretchLayout& layout, bool threePlayer,
                      std::int32_t firstStretch, std::int32_t lastStretch,
                      const std::function<void(std::int32_t stretch, const StretchCounts&)>& counted,
                      const std::function<bool()>& goOn);

// The tooltip and screen reader words of a row: "Frames 120001 to 122048:
// player 1 in 87 %, player 2 in 3 %; marker at 121500: boss door".
std::string OverviewRowText(const OverviewRow& row, int players, const MarkerSet* markers);

}  // namespace plix
