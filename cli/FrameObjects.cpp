/*
 * Turns three-byte frame records into JSON text. WritePlayers is the core: it takes the
 * fixed-width fields that FrameLines makes and keeps just the letters, as one key and string for
 * each shown player. The appending methods grow the output to the longest possible text, write
 * through a raw pointer and cut it back to what was used. Append and AppendFrames put their
 * objects in the array that Close ends, while AppendPlayerObjects writes into a list of the
 * caller's.
 */
#include "cli/FrameObjects.h"

#include "cli/JsonObject.h"
#include "record/FrameBytes.h"
#include "record/FrameDecoder.h"
#include "record/MovieFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace plix {

// Decodes a frame with nothing held just to learn which players the format has, and keeps the
// digits of those selected. Their order must match the order of the fields that m_lines writes,
// since WritePlayers pairs the two by position.
FrameObjects::FrameObjects(bool threePlayer, const PlayerSelection& players)
    : m_lines(threePlayer, 1, players)
{
    for (const PlayerInput& input : DecodeFrame(kNothingHeld, threePlayer))
        if (players[static_cast<std::size_t>(input.Player - 1)])
            // One digit: players are 1 to 3.
            m_shown.push_back(static_cast<char>('0' + input.Player));
}

// Writes at most kMostPlayersBytes from `at` on, which the caller must have room for, and returns
// the end. With no player shown it returns `at` itself.
char* FrameObjects::WritePlayers(char* at, std::span<const std::uint8_t, 3> record) const
{
    std::array<char, FrameLines::kFieldsRoom> fields;
    m_lines.WriteFields(fields.data(), record);
    const char* field = fields.data();
    const char* const end = fields.data() + m_lines.FieldsWidth();
    for (const char player : m_shown) {
        // Seven bytes open each player: ,"p then the digit then ":" with the letters to follow.
        std::memcpy(at, ",\"p", 3);
        at[3] = player;
        std::memcpy(at + 4, "\":\"", 3);
        at += 7;
        // A field "R..A" becomes RA: a dot is stored too, but the next character or the closing
        // quote overwrites it.
        for (; field < end && *field != '|'; ++field) {
            *at = *field;
            // Kept only when it is a letter: one branch less than testing first.
            at += *field != '.';
        }
        ++field;
        *at++ = '"';
    }
    return at;
}

// One record is a run of one frame.
void FrameObjects::Append(std::string& out, std::int64_t frame, std::span<const std::uint8_t, 3> record)
{
    AppendFrames(out, frame, record);
}

void FrameObjects::AppendFrames(std::string& out, std::int64_t first, std::span<const std::uint8_t> records)
{
    // Objects are written straight into room made for a slice of them, then
    // the text is cut to them: the room for the longest never adds up.
    constexpr std::size_t kSliceFrames = 4096;
    // Rounds down, so the bytes of an incomplete last record are left out.
    const std::size_t frames = records.size() / static_cast<std::size_t>(MovieFile::FrameRecordSize);
    for (std::size_t from = 0; from < frames; from += kSliceFrames) {
        const std::size_t slice = std::min(kSliceFrames, frames - from);
        // 10000 frames go in slices of 4096, 4096 and 1808, numbered from first, first + 4096 and
        // first + 8192. The literal 3 here has to agree with FrameRecordSize.
        AppendSlice(out, first + static_cast<std::int64_t>(from), records.subspan(3 * from, 3 * slice));
    }
}

void FrameObjects::AppendSlice(std::string& out, std::int64_t first, std::span<const std::uint8_t> records)
{
    static constexpr std::string_view kFrameKey = "{\"frame\":";
    // ",\n", the key, 20 digits at most, the players and "}".
    static constexpr std::size_t kMostBytes = 2 + kFrameKey.size() + 20 + kMostPlayersBytes + 1;
    const std::size_t frames = records.size() / static_cast<std::size_t>(MovieFile::FrameRecordSize);
    const std::size_t start = out.size();
    // 32 bytes beyond kMostPlayersBytes for each frame. The pointer is taken after this, as
    // growing may move the text.
    out.resize(start + frames * kMostBytes);
    char* at = out.data() + start;
    for (std::size_t f = 0; f < frames; ++f) {
        // The separators come from the member array, so a later call continues the same JSON
        // array.
        const std::string_view separator = m_array.Separator();
        std::memcpy(at, separator.data(), separator.size());
        at += separator.size();
        std::memcpy(at, kFrameKey.data(), kFrameKey.size());
        at += kFrameKey.size();
        // 20 characters hold any 64-bit number, its sign included.
        at = std::to_chars(at, at + 20, first + static_cast<std::int64_t>(f)).ptr;
        at = WritePlayers(at, std::span<const std::uint8_t, 3>(records.data() + 3 * f, 3));
        *at++ = '}';
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
}

// Reads back what WritePlayers wrote instead of decoding again. In ,"p1":"RA" the digit is at 3,
// the letters start at 7, the closing quote is at 9 and the next player begins at 10.
void FrameObjects::AddPlayers(JsonObject& object, std::span<const std::uint8_t, 3> record) const
{
    std::array<char, kMostPlayersBytes> written;
    const char* const end = WritePlayers(written.data(), record);
    // Each player's letters, between the quotes WritePlayers put after its key.
    for (const char* at = written.data(); at < end;) {
        const char key[] = {'p', at[3], '\0'};
        const char* letters = at + 7;
        const char* close = letters;
        while (*close != '"') ++close;
        object.Text(key, std::string_view(letters, static_cast<std::size_t>(close - letters)));
        at = close + 1;
    }
}

// Takes its separators from `list`, so the member array is untouched and the method can be const.
void FrameObjects::AppendPlayerObjects(std::string& out, JsonArray& list,
                                       std::span<const std::uint8_t> records) const
{
    // ",\n", the players and the braces.
    static constexpr std::size_t kMostBytes = 2 + kMostPlayersBytes + 2;
    const std::size_t frames = records.size() / static_cast<std::size_t>(MovieFile::FrameRecordSize);
    const std::size_t start = out.size();
    out.resize(start + frames * kMostBytes);
    char* at = out.data() + start;
    for (std::size_t f = 0; f < frames; ++f) {
        const std::string_view separator = list.Separator();
        std::memcpy(at, separator.data(), separator.size());
        at += separator.size();
        // The players are written where the object starts, leading comma included; with none shown
        // the result is {}.
        char* const end = WritePlayers(at, std::span<const std::uint8_t, 3>(records.data() + 3 * f, 3));
        // The first player's comma opens the object.
        if (end == at) {
            *at++ = '{';
        } else {
            *at = '{';
            at = end;
        }
        *at++ = '}';
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
}

void FrameObjects::Close(std::string& out) const
{
    m_array.Close(out);
}

}  // namespace plix
