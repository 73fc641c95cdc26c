#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plix {

// One JSON object of the tool's --json output, appended to `out` field by
// field in the order given, with no blanks: {"frames":3,"players":3}.
class JsonObject {
public:
    explicit JsonObject(std::string& out);

    JsonObject& Number(std::string_view key, std::int64_t value);
    JsonObject& Text(std::string_view key, std::string_view value);
    // A value known to be UTF-8 text (a marker's note), written as its characters.
    JsonObject& Utf8Text(std::string_view key, std::string_view value);
    JsonObject& Flag(std::string_view key, bool value);
    // A field that has no value here: "made":null.
    JsonObject& Null(std::string_view key);
    // An object as the value of `key`, closed before anything else is added to this one.
    JsonObject Nested(std::string_view key);

    // Appends the closing brace; nothing may be added after it.
    void Close();
    // `key` and its colon; the caller appends the value (an array) before anything else.
    void Key(std::string_view key);

private:
    std::string& m_out;
    bool m_empty = true;
};

// `text` as a JSON string, quoted. A byte above 127 is taken as the
// character of that number (as the tool takes its arguments), so that what
// is written is always valid JSON.
void AppendJsonString(std::string& out, std::string_view text);

// UTF-8 `text` as a JSON string, quoted: each character outside 0x20 to
// 0x7E as \uXXXX of its code point (one past U+FFFF as its UTF-16 pair),
// so that a reader gets the characters back. A byte that starts no
// character is written as AppendJsonString writes it.
void AppendJsonUtf8String(std::string& out, std::string_view text);

}  // namespace plix
