#pragma once

#include <cstdint>
#include <string>

namespace plix {

// A whole number as typed into one of the Frames window's boxes: blanks
// around it are allowed and leading zeros harmless.
struct TypedNumber {
    enum class Kind {
        Number,      // from 1 to the limit: `value`
        Empty,       // nothing but blanks
        NotDigits,   // `typed` is not all digits
        OutOfRange,  // 0 or above the limit, whatever its width: `digits`
    };
    Kind kind = Kind::Empty;
    std::string typed;   // the text without the blanks around it
    std::string digits;  // its significant digits, "0" for zero
    std::int32_t value = 0;
};

TypedNumber ReadTypedNumber(const std::string& text, std::int32_t limit);

}  // namespace plix
