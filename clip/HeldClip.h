#pragma once

#include "clip/ClipSource.h"

#include <vector>

namespace plix {

// A clip held whole in memory, as the clipboard's text gives it.
class HeldClip final : public ClipSource {
public:
    HeldClip(const ClipShape& shape, std::vector<ClipFrame> frames);

    Status Read(std::int64_t first, std::span<ClipFrame> into) const override;

private:
    std::vector<ClipFrame> m_frames;
};

}  // namespace plix
