#include "cli/JsonObject.h"

#include <charconv>

namespace plix {

JsonObject::JsonObject(std::string& out) : m_out(out)
{
    m_out += '{';
}

JsonObject& JsonObject::Number(std::string_view key, std::int64_t value)
{
    Key(key);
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
    AppendJsonString(m_out, key);
    m_out += ':';
}

void AppendJsonString(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte > 0x7E) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace plix
