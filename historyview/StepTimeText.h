#pragma once

#include <cstdint>
#include <string>

namespace plix {

// A step's time (milliseconds since the epoch) as the person reads it, in
// the local time zone to the second: "2026-12-24 17:42:05".
std::string LocalTimeText(std::int64_t madeMs);

// The same for programs, in UTC to the millisecond (ISO 8601):
// "2026-12-24T17:42:05.250Z".
std::string UtcTimeText(std::int64_t madeMs);

}  // namespace plix
