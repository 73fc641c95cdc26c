/*
 * Sorts typed text into blank, not digits, out of range or a usable number, trimming first and
 * converting last, when the value is known to fit.
 */
#include "frames/TypedNumber.h"

#include "common/NumberText.h"

#include <algorithm>
#include <cctype>

namespace plix {
namespace {

std::string Trimmed(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

TypedNumber ReadTypedNumber(const std::string& text, std::int32_t limit)
{
    TypedNumber number;
    number.typed = Trimmed(text);
    if (number.typed.empty()) return number;
    // A sign or an inner blank fails here too, so "-5" and "1 2" are not digits. The cast is
    // needed because isdigit must not be given a negative char.
    const bool digits = std::all_of(number.typed.begin(), number.typed.end(),
                                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    if (!digits) {
        number.kind = TypedNumber::Kind::NotDigits;
        return number;
    }
    // "007" becomes "7"; "000" has no significant digit and becomes "0", which is refused below.
    const auto significant = number.typed.find_first_not_of('0');
    number.digits = significant == std::string::npos ? "0" : number.typed.substr(significant);
    // Compared as text, so that no width of digits overflows.
    const std::string most = TrimmedNumberText(limit);
    // At equal width, text order is number order: against 250, "1000" is too wide and "251" sorts
    // higher, while "99" is shorter and passes.
    const bool above =
        number.digits.size() > most.size() || (number.digits.size() == most.size() && number.digits > most);
    if (number.digits == "0" || above) {
        number.kind = TypedNumber::Kind::OutOfRange;
        return number;
    }
    number.kind = TypedNumber::Kind::Number;
    number.value = static_cast<std::int32_t>(std::stol(number.digits));
    return number;
}

}  // namespace plix
