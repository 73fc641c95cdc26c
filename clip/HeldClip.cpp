/*
 * Serves runs of frames by copying them from a vector it owns, so a read has no failing path.
 */
#include "clip/HeldClip.h"

#include <algorithm>

namespace plix {

// The base class is built first, so the size is taken before the vector is moved from.
HeldClip::HeldClip(const ClipShape& shape, std::vector<ClipFrame> frames)
    : ClipSource(shape, static_cast<std::int64_t>(frames.size())), m_frames(std::move(frames))
{
}

Status HeldClip::Read(std::int64_t first, std::span<ClipFrame> into) const
{
    std::copy_n(m_frames.begin() + static_cast<std::ptrdiff_t>(first), into.size(), into.begin());
    return Succeeded();
}

}  // namespace plix
