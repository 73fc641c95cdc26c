#pragma once

#include "clip/FrameClip.h"
#include "fileio/Result.h"

#include <cstdint>
#include <span>

namespace plix {

// A clip's frames wherever they are held, read a round at a time from any
// frame, so that a paste never needs the whole clip at once.
class ClipSource {
public:
    ClipSource(const ClipShape& shape, std::int64_t frames) : m_shape(shape), m_frames(frames) {}
    virtual ~ClipSource() = default;
    ClipSource(const ClipSource&) = delete;
    ClipSource& operator=(const ClipSource&) = delete;

    const ClipShape& Shape() const { return m_shape; }
    std::int64_t Frames() const { return m_frames; }

    // Frames [first, first + into.size()) of the clip, all of them in it.
    virtual Status Read(std::int64_t first, std::span<ClipFrame> into) const = 0;

private:
    ClipShape m_shape;
    std::int64_t m_frames;
};

}  // namespace plix
