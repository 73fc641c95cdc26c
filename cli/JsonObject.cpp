/*
 * Writes a JSON object piece by piece into the caller's string: the constructor opens it, each
 * value method has Key write the comma and name before adding its value, and Close ends it. Texts
 * go in as single bytes through AppendJsonString or as UTF-8 through AppendJsonUtf8String; both
 * escape whatever is not printable ASCII.
 */
#include "cli/JsonObject.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace plix {

JsonObject::JsonObject(std::string& out) : m_out(out)
{
    m_out += '{';
}

JsonObject& JsonObject::Number(std::string_view key, std::int64_t value)
{
    Key(key);
    // An int64 takes at most 19 digits and a sign, so to_chars cannot run out of room and its
    // error is not checked.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    m_out.append(digits, written.ptr);
    return *this;
}

JsonObject& JsonObject::Text(std::string_view key, std::string_view value)
{
    Key(key);
    AppendJsonString(m_out, value);
    return *this;
}

JsonObject& JsonObject::Utf8Text(std::string_view key, std::string_view value)
{
    Key(key);
    AppendJsonUtf8String(m_out, value);
    return *this;
}

JsonObject& JsonObject::Flag(std::string_view key, bool value)
{
    Key(key);
    m_out += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::Null(std::string_view key)
{
    Key(key);
    m_out += "null";
    return *this;
}

// The inner object writes to the same string, so it must be closed before this one gets another
// key or is closed.
JsonObject JsonObject::Nested(std::string_view key)
{
    Key(key);
    return JsonObject(m_out);
}

void JsonObject::Close()
{
    m_out += '}';
}

void JsonObject::Key(std::string_view key)
{
    if (!m_empty) m_out += ',';
    m_empty = false;
    // The keys are the tool's own names, plain ASCII that needs no escape.
    m_out += '"';
    m_out += key;
    m_out += "\":";
}

namespace {

void AppendUnit(std::string& out, std::uint32_t unit)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

void AppendCharacter(std::string& out, std::uint32_t point)
{
    if (point == '"' || point == '\\') {
        out += '\\';
        out += static_cast<char>(point);
    } else if (point < 0x20 || point > 0x7E) {
        if (point > 0xFFFF) {
            AppendUnit(out, 0xD800 + ((point - 0x10000) >> 10));
            AppendUnit(out, 0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            AppendUnit(out, point);
        }
    } else {
        out += static_cast<char>(point);
    }
}

// The character UTF-8 `text` starts with, and how many bytes it takes; 0
// bytes when it starts with none (a stray or cut sequence).
std::pair<std::uint32_t, std::size_t> FirstCharacter(std::string_view text)
{
    // `text` must not be empty; the loop in AppendJsonUtf8String sees to that.
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80) return {lead, 1};
    const std::size_t length = (lead & 0xE0) == 0xC0   ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    if (length == 0 || text.size() < length) return {0, 0};
    // Drops the length bits of the first byte. For C3 A9 the mask is 0x1F, leaving 3, and the next
    // byte adds its low six bits: (3 << 6) | 0x29 is 0xE9.
    std::uint32_t point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return {0, 0};
        point = (point << 6) | (next & 0x3F);
    }
    return {point, length};
}

}  // namespace

namespace {

bool Plain(char c)
{
    // Bytes from 0x80 up fail whether char is signed (negative) or unsigned (above 0x7E).
    return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\';
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    // Runs of characters that need no escape are appended whole.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t plain = at;
        while (plain < text.size() && Plain(text[plain])) ++plain;
        out.append(text, at, plain - at);
        // The increment steps past the escaped character, so the next run starts after it.
        if (plain < text.size()) AppendCharacter(out, static_cast<unsigned char>(text[plain++]));
        at = plain;
    }
    out += '"';
}

void AppendJsonUtf8String(std::string& out, std::string_view text)
{
    out += '"';
    while (!text.empty()) {
        const auto [point, length] = FirstCharacter(text);
        AppendCharacter(out, length == 0 ? static_cast<unsigned char>(text.front()) : point);
        // A byte that starts no character is written as the character of its own value and skipped
        // alone; the minimum of 1 keeps the loop moving.
        text.remove_prefix(std::max<std::size_t>(length, 1));
    }
    out += '"';
}

}  // namespace plix
