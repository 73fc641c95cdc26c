/*
 * Accepts a typed count from 1 to the largest signed 32-bit number; blanks alone, other
 * characters, zero and anything larger give none.
 */
#include "frames/InsertCount.h"

#include "frames/TypedNumber.h"

#include <limits>

namespace plix {

std::optional<std::int32_t> CheckInsertCount(const std::string& text)
{
    const TypedNumber typed = ReadTypedNumber(text, std::numeric_limits<std::int32_t>::max());
    if (typed.kind != TypedNumber::Kind::Number) return std::nullopt;
    return typed.value;
}

}  // namespace plix
