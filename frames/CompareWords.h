#pragma once

#include "frames/CompareHunks.h"
#include "lookup/FrameFind.h"

#include <cstdint>
#include <string>

namespace plix::FramesMessages {

inline constexpr const char* kCompareTitle = "Compare";
inline constexpr const char* kTakeTitle = "Take From Other Movie";
// The line under the grid while the open movie is compared with movie `name`, and once it is.
std::string ComparingText(const std::string& name);
std::string CountLineText(const CompareHunks& hunks, const std::string& name);
// The line after Next or Previous Difference went to `place`, saying when it went on from the other end.
std::string PlaceFoundText(const ComparePlace& place, const std::string& name, bool wrapped,
                           FindDirection direction);
// Next or Previous Difference found none: the count is done, or still going.
std::string NoDifferenceText(const std::string& name);
std::string NoDifferenceYetText(const std::string& name);

// The deletion line's tooltip: "100 frames deleted here".
std::string MissingHereText(std::uint64_t missing);
// What a row's cells add for a screen reader: ", changed", ", inserted", and
// the frames of the other movie missing before it (or after the last row).
std::string RowCompareText(const CompareHunks& hunks, std::int64_t frame, std::int32_t frameCount);

// Take From Other Movie refused.
std::string TakeFormatsDifferText(const std::string& name, bool otherThreePlayer, bool threePlayer);
std::string TakeWhileCountingText(const std::string& name);
std::string NothingToTakeText(const std::string& name);
inline constexpr const char* kTakeShortRecordText =
    "A last record shorter than a frame would be taken or written there, and frames are taken only whole.";
std::string TakeTooManyText(std::size_t places);

}  // namespace plix::FramesMessages
