#pragma once

#include <string>

namespace plix {

class FrameRangeFields;

// Whether `text` is a frame number: exactly the trimmed number text of a
// finite whole number of at least 1 ("90" yes; "007", "1.0", " 5", "1e3" no).
bool IsPositiveWhole(const std::string& text);

// The number a frame-number text spells; only meaningful when IsPositiveWhole holds.
double FrameNumberValue(const std::string& text);

// Trimmed number text of start + duration - 1 (in double precision) when both
// texts are frame numbers, otherwise empty.
std::string EndingFrameText(const std::string& startText, const std::string& durationText);

// Run whenever the starting frame text changes: an invalid duration becomes
// "1" (running the duration-change rule nested), then the ending frame follows.
void RunStartChangeRule(FrameRangeFields& fields);

// Run whenever the duration text changes: the ending frame follows; the
// duration itself is left as typed.
void RunDurationChangeRule(FrameRangeFields& fields);

}  // namespace plix
