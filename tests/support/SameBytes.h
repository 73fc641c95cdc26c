#pragma once

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace plix::testing {

// Whether two files' bytes are equal; when not, says where they first
// differ and how long each is, rather than printing them whole.
::testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected);

}  // namespace plix::testing
