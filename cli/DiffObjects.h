#pragma once

#include "cli/FrameObjects.h"
#include "cli/JsonArray.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace plix {

// What `diff --json` prints: an array of one object per frame that differs,
// {"frame":12,"a":{"p1":"RA","p2":"","p3":""},"b":null}, "a" and "b" each
// that movie's players as `show --json` gives them (in its own format), or
// null past that movie's end.
class DiffObjects {
public:
    DiffObjects(bool aThreePlayer, bool bThreePlayer) : m_a(aThreePlayer), m_b(bThreePlayer) {}

    using Record = std::optional<std::span<const std::uint8_t, 3>>;
    void Append(std::string& out, std::int64_t frame, const Record& a, const Record& b);
    void Close(std::string& out) const;

private:
    FrameObjects m_a;
    FrameObjects m_b;
    JsonArray m_array;
};

}  // namespace plix
