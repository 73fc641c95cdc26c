/*
 * Turns a list of bookmarks into text and back, and finds a step by bookmark name. Format does not
 * check names; NameAllowed is what keeps a line break from splitting a record, and Parse applies
 * it again to what it reads. No state is held between calls.
 */
#include "historystore/Bookmarks.h"

#include <algorithm>
#include <charconv>

namespace plix::Bookmarks {
namespace {

template <typename Number>
std::optional<Number> NumberIn(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12x" stops at the x and gives nothing, as does a value
    // too large for the type.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

bool NameAllowed(std::string_view name)
{
    return !name.empty() && name.find_first_of("\r\n") == std::string_view::npos;
}

std::optional<std::uint64_t> StepOf(const std::vector<Bookmark>& bookmarks, std::string_view name)
{
    const auto found = std::ranges::find(bookmarks, name, &Bookmark::name);
    if (found == bookmarks.end()) return std::nullopt;
    return found->step;
}

std::string Format(const std::vector<Bookmark>& bookmarks)
{
    std::string text;
    for (const Bookmark& bookmark : bookmarks)
        text += std::to_string(bookmark.step) + '\t' + std::to_string(bookmark.madeMs) + '\t' +
                bookmark.name + '\n';
    return text;
}

std::vector<Bookmark> Parse(std::string_view text)
{
    std::vector<Bookmark> bookmarks;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        // A last line without a break has end == size, so end + 1 would overrun the view.
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
        if (second == std::string_view::npos) continue;
        const std::optional<std::uint64_t> step = NumberIn<std::uint64_t>(line.substr(0, first));
        const std::optional<std::int64_t> made =
            NumberIn<std::int64_t>(line.substr(first + 1, second - first - 1));
        // Only the first two tabs separate: "7\t90\ta\tb" gives step 7, made 90 and the name
        // "a\tb".
        const std::string_view name = line.substr(second + 1);
        // Of lines sharing a name, the first valid one wins.
        if (step && made && NameAllowed(name) && !StepOf(bookmarks, name))
            bookmarks.push_back({std::string(name), *step, *made});
    }
    return bookmarks;
}

}  // namespace plix::Bookmarks
