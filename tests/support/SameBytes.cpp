/*
 * Compares two byte vectors and describes their first difference in a GoogleTest result.
 */
#include "tests/support/SameBytes.h"

#include <algorithm>

namespace plix::testing {

::testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected)
{
    if (actual == expected) return ::testing::AssertionSuccess();
    // Stops at the end of the shorter vector: if 10 bytes are a prefix of 12, the offset is 10 and
    // no byte values are printed.
    const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const auto at = static_cast<std::size_t>(a - actual.begin());
    auto failure = ::testing::AssertionFailure();
    failure << actual.size() << " bytes where " << expected.size() << " were expected; first difference at offset "
            << at;
    if (a != actual.end() && e != expected.end())
        failure << " (" << int{*a} << " where " << int{*e} << " was expected)";
    return failure;
}

}  // namespace plix::testing
