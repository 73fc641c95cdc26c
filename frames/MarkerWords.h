#pragma once

#include "lookup/FrameFind.h"

#include <cstdint>
#include <string>

namespace plix {

// The Frames window's words about markers.
namespace MarkerWords {

// "Frame 12", "Frame 12, marker: boss fight", "Frame 12, marker": the
// frame-number cell as a screen reader says it; `note` null for no marker.
std::string FrameCellText(std::int64_t frame, const std::string* note);
// ", marker: boss fight", ", marker", or nothing for no marker: what every
// other cell of the row says after its own words.
std::string MarkedText(const std::string* note);
// The tooltip over a marked frame's number.
std::string TipText(const std::string& note);
// Said on the line under the grid when Next or Previous Marker finds none.
inline constexpr const char* kNoMarkerText = "No frame of the movie has a marker.";
// Said there when Next or Previous Marker found a marker (`note` its note),
// and whether it went on from the other end: "Frame 12, marker: boss fight."
std::string GoneToText(const FindOutcome& found, const std::string* note, FindDirection direction);

}  // namespace MarkerWords

}  // namespace plix
