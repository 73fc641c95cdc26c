#pragma once

#include "markers/MarkerSet.h"

#include <string>
#include <string_view>

namespace plix {

// Markers as text, one "FRAME<TAB>NOTE" line each in frame order, UTF-8:
// the markers file beside a movie, the markers a step keeps in its data
// file and the batch tool's `markers` all use this one form.
namespace MarkerLines {

std::string Format(const MarkerSet& markers);

// Whether `text` is well-formed UTF-8, as a note must be.
bool IsUtf8(std::string_view text);

struct Parsed {
    MarkerSet markers;
    // Why the text is not markers ("line 3 does not start with a frame
    // number"); empty when it is.
    std::string problem;
};
// Reads lines in any order. Everything after a line's first tab is its
// note, tabs included; a line with no tab is a marker with an empty note;
// empty lines are skipped and a line may end in "\r\n".
Parsed Parse(std::string_view text);

}  // namespace MarkerLines

}  // namespace plix
