#pragma once

#include <string>

namespace plix {

// The one number-to-text conversion: "-" before a negative number, one blank
// before any other, then up to 15 significant digits; whole numbers of 10^15
// and more (and very small fractions) take the exponent form, e.g. " 1E+15".
std::string NumberText(double value);

// NumberText without the leading blank (a negative number keeps its "-").
std::string TrimmedNumberText(double value);

}  // namespace plix
