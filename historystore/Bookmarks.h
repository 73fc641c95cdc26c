#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plix {

// A name someone gave a state of the history: the step the movie was at
// (0 for the oldest state kept) and when it was named.
struct Bookmark {
    std::string name;
    std::uint64_t step = 0;
    std::int64_t madeMs = 0;
    bool operator==(const Bookmark&) const = default;
};

namespace Bookmarks {

// Whether `name` can name a bookmark: one line, not empty.
bool NameAllowed(std::string_view name);
// The step the bookmark named `name` is at, nothing when none is named so.
// The one lookup every command that takes a bookmark for a step uses.
std::optional<std::uint64_t> StepOf(const std::vector<Bookmark>& bookmarks, std::string_view name);

// Their text in the state folder: a "STEP<TAB>MADE_MS<TAB>NAME" line each,
// in the order made. A line that does not read so is left out.
std::string Format(const std::vector<Bookmark>& bookmarks);
std::vector<Bookmark> Parse(std::string_view text);

}  // namespace Bookmarks

}  // namespace plix
