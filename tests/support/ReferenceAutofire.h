#pragma once

#include "tests/support/TempDir.h"

#include <cstdint>

namespace plix::testing {

// Autofire as the tests expect it, worked out plainly without the
// program's code: one button's bit (input byte `byte`, 0..2, bit `mask`)
// of frames first..last held for `held` frames, then released for
// `released`, over and over, the cycle counted from frame `origin` (either
// side of it), from the released frames unless `startHeld`. A held button
// is a 0 bit; every other bit stays.
struct AutofireReference {
    int held = 1;
    int released = 1;
    bool startHeld = true;
    int byte = 0;
    std::uint8_t mask = 1;
};
Bytes ReferenceAutofired(Bytes movie, const AutofireReference& pattern, std::int64_t origin,
                         std::int64_t first, std::int64_t last);

}  // namespace plix::testing
