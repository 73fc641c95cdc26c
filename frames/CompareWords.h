#pragma once

#include "lookup/FrameFind.h"

#include <cstdint>
#include <string>

namespace plix::FramesMessages {

inline constexpr const char* kCompareTitle = "Compare";
// The line under the grid while the frames that differ from movie `name` are counted, and once they are.
std::string ComparingText(const std::string& name);
std::string DifferCountText(std::int64_t count, const std::string& name);
// The line after Next or Previous Difference went to `frame`, saying when it went on from the other end.
std::string DifferenceFoundText(std::int32_t frame, const std::string& name, bool wrapped,
                                FindDirection direction);
// Next or Previous Difference found none: the count is done, or still going.
std::string NoDifferenceText(const std::string& name);
std::string NoDifferenceYetText(const std::string& name);

}  // namespace plix::FramesMessages
