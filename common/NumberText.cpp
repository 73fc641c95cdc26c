/*
 * Formats a double through std::to_chars, then fixes letter case and the sign column; the trimmed
 * variant reuses that result.
 */
#include "common/NumberText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace plix {

std::string NumberText(double value)
{
    if (value == 0) value = 0;  // no "-0"
    // to_chars ignores the C locale, which Qt sets from the environment.
    std::array<char, 64> buffer{};
    auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 15);
    // A failed conversion gives an empty string, so the result is then a lone blank.
    std::string digits(buffer.data(), ec == std::errc{} ? end : buffer.data());
    // to_chars writes a lowercase exponent: 1e+15 becomes 1E+15.
    std::transform(digits.begin(), digits.end(), digits.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return digits.starts_with('-') ? digits : " " + digits;
}

std::string TrimmedNumberText(double value)
{
    std::string text = NumberText(value);
    // 5 arrives as " 5" and leaves as "5".
    return text.starts_with(' ') ? text.substr(1) : text;
}

}  // namespace plix
