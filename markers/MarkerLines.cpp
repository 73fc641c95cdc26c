/*
 * Turns a MarkerSet into lines of text and reads such text back. Parse first checks the whole text
 * with IsUtf8, then cuts it into lines, gives the part before the first tab to FrameOf and puts
 * the rest into the set as the note. The first bad line ends the reading with a problem and no
 * markers, so a caller gets all the markers or none. Format needs no sorting, since the set's map
 * is already in frame order.
 */
#include "markers/MarkerLines.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace plix::MarkerLines {
namespace {

std::optional<std::int32_t> FrameOf(std::string_view digits);

}  // namespace

// No overlong forms, surrogates or code points past U+10FFFF.
bool IsUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        std::uint32_t least = 0;
        std::uint32_t point = 0;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2, least = 0x80, point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, least = 0x800, point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, least = 0x10000, point = lead & 0x07;
        } else {
            return false;
        }
        // Checked before the loop below looks ahead: "\xE2\x82" at the end of the text needs 3
        // bytes and has 2.
        if (text.size() - at < length) return false;
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        // The value can be judged only once it is put together: C0 AF gives 0x2F, below the 0x80 a
        // two-byte form must reach, and ED A0 80 gives 0xD800, a surrogate.
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        at += length;
    }
    return true;
}

namespace {

std::optional<std::int32_t> FrameOf(std::string_view digits)
{
    // from_chars takes a minus sign, so the first character must be a digit.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    std::int32_t frame = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), frame);
    // Reading must use up all the digits: "4 " stops at the space and is refused, and 2147483648
    // does not fit an int32. Leading zeros pass, so "005" is frame 5.
    if (error != std::errc() || end != digits.data() + digits.size() || frame < 1) return std::nullopt;
    return frame;
}

Parsed Refused(std::string problem)
{
    return Parsed{{}, std::move(problem)};
}

}  // namespace

// Notes are written as they are, so a note must already be one line; a line break in it would read
// back as another line.
std::string Format(const MarkerSet& markers)
{
    std::string text;
    for (const auto& [frame, note] : markers.All()) {
        text += std::to_string(frame);
        text += '\t';
        text += note;
        text += '\n';
    }
    return text;
}

Parsed Parse(std::string_view text)
{
    Parsed parsed;
    if (!IsUtf8(text)) return Refused("it is not UTF-8 text");
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Without a last '\n' the line runs to the end of the text; `at` then lands one past the
        // size, which ends the loop.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Counted before empty lines are skipped, so that a problem names the line an editor
        // shows.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::size_t tab = line.find('\t');
        const std::optional<std::int32_t> frame = FrameOf(line.substr(0, tab));
        const std::string lineNumber = std::to_string(number);
        if (!frame) {
            return Refused("line " + lineNumber + " does not start with a frame number");
        }
        if (parsed.markers.Find(*frame)) {
            return Refused("line " + lineNumber + " marks frame " + std::to_string(*frame) + " again");
        }
        parsed.markers.Set(*frame,
                           tab == std::string_view::npos ? std::string() : std::string(line.substr(tab + 1)));
    }
    return parsed;
}

}  // namespace plix::MarkerLines
