#pragma once

#include "changes/MovieChange.h"

#include <optional>

namespace plix {

// Changes that move frames: every frame after them follows, and the file's
// length changes by three bytes a frame. A blank frame holds no button.

// `count` blank frames inserted before frame `frame` (frame count + 1 appends).
class InsertFrames final : public ChangeKind {
public:
    static constexpr std::uint8_t kId = 2;
    static constexpr std::size_t kParamsSize = 8;

    InsertFrames(std::int32_t frame, std::int32_t count) : m_frame(frame), m_count(count) {}
    static std::optional<MovieChange> Decode(std::span<const std::uint8_t> params);

    std::uint8_t Id() const override { return kId; }
    std::vector<std::uint8_t> Params() const override;
    ChangeRegion Region(std::uint64_t lengthBefore) const override;
    ChangeMetrics Metrics() const override;
    Status After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                 std::span<std::uint8_t> into) const override;

protected:
    Order WriteOrder() const override { return Order::BackToFront; }

private:
    std::int32_t m_frame;
    std::int32_t m_count;
};

// `times` copies of frames first..first + count - 1, inserted before frame
// `into` (right after them, or before a short last record that stays last).
class CloneFrames final : public ChangeKind {
public:
    static constexpr std::uint8_t kId = 3;
    static constexpr std::size_t kParamsSize = 16;

    CloneFrames(std::int32_t first, std::int32_t count, std::int32_t times, std::int32_t into)
        : m_first(first), m_count(count), m_times(times), m_into(into)
    {
    }
    static std::optional<MovieChange> Decode(std::span<const std::uint8_t> params);

    std::uint8_t Id() const override { return kId; }
    std::vector<std::uint8_t> Params() const override;
    ChangeRegion Region(std::uint64_t lengthBefore) const override;
    ChangeMetrics Metrics() const override;
    Status After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                 std::span<std::uint8_t> into) const override;

protected:
    Order WriteOrder() const override { return Order::BackToFront; }

private:
    std::int32_t m_first;
    std::int32_t m_count;
    std::int32_t m_times;
    std::int32_t m_into;
};

// Frames first..first + count - 1 removed; the frames after them move up.
class DeleteFrames final : public ChangeKind {
public:
    static constexpr std::uint8_t kId = 4;
    static constexpr std::size_t kParamsSize = 8;

    DeleteFrames(std::int32_t first, std::int32_t count) : m_first(first), m_count(count) {}
    static std::optional<MovieChange> Decode(std::span<const std::uint8_t> params);

    std::uint8_t Id() const override { return kId; }
    std::vector<std::uint8_t> Params() const override;
    ChangeRegion Region(std::uint64_t lengthBefore) const override;
    ChangeMetrics Metrics() const override;
    Status After(const ChangeRegion& region, RegionSource& before, std::uint64_t at,
                 std::span<std::uint8_t> into) const override;

private:
    std::int32_t m_first;
    std::int32_t m_count;
};

}  // namespace plix
