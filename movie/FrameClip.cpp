/*
 * Converts between frame records and their text form, one line a frame. Writing decodes a record
 * and joins the chosen players' letters with bars. Reading strips the optional frame number,
 * splits the rest at the bars and checks each field against the button letters, with the first
 * accepted line fixing the shape for the later ones. ReadClip feeds lines to one reader, whose
 * line count and shape carry over between calls, and returns either a whole clip or an error.
 */
#include "movie/FrameClip.h"

#include "movie/FrameDecoder.h"
#include "movie/MovieFile.h"
#include "movie/MovieMessages.h"
#include "pattern/PatternButtons.h"

#include <istream>
#include <vector>

namespace plix {
namespace {

constexpr int kMostFields3Player = 3;
constexpr int kMostFields2Player = 2;

std::string_view TrimSpaces(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string Fields(int count)
{
    return std::to_string(count) + (count == 1 ? " player field" : " player fields");
}

std::string Quoted(char c)
{
    return std::string("'") + c + "'";
}

}  // namespace

void AppendClipFields(std::string& out, const FrameBytes& record, bool threePlayer,
                      const PlayerSelection& players)
{
    bool first = true;
    for (const PlayerInput& input : DecodeFrame(record, threePlayer)) {
        if (!players[static_cast<std::size_t>(input.Player - 1)]) continue;
        // The bar goes before each shown field but the first, so a skipped player leaves no empty
        // field behind.
        if (!first) out += '|';
        out += HeldLetters(input);
        first = false;
    }
}

// Read has already counted the line, so the number in the message starts at 1. The shape and frame
// count stay as the last accepted line left them.
std::optional<ClipFrame> FrameClipReader::Refuse(const std::string& why)
{
    m_error = "Line " + std::to_string(m_line) + ": " + why;
    return std::nullopt;
}

std::optional<ClipFrame> FrameClipReader::Read(std::string_view line)
{
    ++m_line;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view rest = TrimSpaces(line);
    // The number's value is dropped: frames are taken in the order of their lines, whatever the
    // numbers say.
    if (!rest.empty() && IsDigit(rest.front())) {
        while (!rest.empty() && IsDigit(rest.front())) rest.remove_prefix(1);
        rest = TrimSpaces(rest);
        if (rest.empty() || rest.front() != '|') return Refuse("the frame number is not followed by '|'");
        rest.remove_prefix(1);
    } else if (!rest.empty() && rest.front() == '|') {
        rest.remove_prefix(1);
    }
    rest = TrimSpaces(rest);
    // One closing bar is allowed. After a second one an empty last field remains, and the checks
    // below refuse it.
    if (!rest.empty() && rest.back() == '|') rest = TrimSpaces(rest.substr(0, rest.size() - 1));
    if (rest.empty()) return Refuse("no player fields");

    std::vector<std::string_view> fields;
    for (std::size_t bar; (bar = rest.find('|')) != std::string_view::npos; rest.remove_prefix(bar + 1))
        fields.push_back(TrimSpaces(rest.substr(0, bar)));
    fields.push_back(TrimSpaces(rest));

    // The first field's width chooses the format: 8 letters allow up to three fields, 12 letters
    // up to two.
    const int buttons = static_cast<int>(fields.front().size());
    if (buttons != kButtonsIn3Player && buttons != kButtonCount)
        return Refuse("player field 1 has " + std::to_string(buttons) + " letters, not 8 or 12");
    const int mostFields = buttons == kButtonsIn3Player ? kMostFields3Player : kMostFields2Player;
    const int count = static_cast<int>(fields.size());
    if (count > mostFields)
        return Refuse(Fields(count) + " of " + std::to_string(buttons) + " letters; a frame has at most " +
                      std::to_string(mostFields));
    // A field count of 0 means no line has been accepted yet, so there is no shape to compare
    // with.
    if (m_shape.fields != 0 && m_shape.buttons != buttons)
        return Refuse(std::to_string(buttons) + " letters a field where line 1 has " +
                      std::to_string(m_shape.buttons));
    if (m_shape.fields != 0 && m_shape.fields != count)
        return Refuse(Fields(count) + " where line 1 has " + std::to_string(m_shape.fields));

    ClipFrame frame;
    for (int f = 0; f < count; ++f) {
        const std::string_view field = fields[static_cast<std::size_t>(f)];
        const std::string which = "player field " + std::to_string(f + 1);
        if (static_cast<int>(field.size()) != buttons)
            return Refuse(which + " has " + std::to_string(field.size()) + " letters where field 1 has " +
                          std::to_string(buttons));
        for (int b = 0; b < buttons; ++b) {
            const char letter = field[static_cast<std::size_t>(b)];
            const char button = kButtonLetters[static_cast<std::size_t>(b)];
            // A letter counts only at its own place and in its own case. "...RA..." has R at place
            // 4 and A at place 5, which sets bits 3 and 4 and gives 0x18.
            if (letter == button)
                frame.held[static_cast<std::size_t>(f)] |= static_cast<std::uint16_t>(1u << b);
            else if (letter != '.')
                return Refuse(which + " has " + Quoted(letter) + " at place " + std::to_string(b + 1) +
                              " where " + Quoted(button) + " or '.' belongs");
        }
    }
    // Set only once the whole line has passed, so a refused line cannot fix the shape.
    m_shape = {count, buttons};
    ++m_frames;
    return frame;
}

std::string FrameClipReader::Finish()
{
    return m_frames == 0 ? MovieMessages::kEmptyClipText : std::string();
}

ClipRead ReadClip(std::istream& in)
{
    FrameClipReader reader;
    Clip clip;
    std::string text;
    std::string error;
    while (error.empty() && std::getline(in, text)) {
        // Tested after a line has been fetched, so a clip of exactly the largest size still reads.
        // Each earlier line gave one frame, which makes the frame count plus one this line's
        // number.
        if (clip.frames.size() >= static_cast<std::size_t>(MovieFile::kMaxFrameCount)) {
            error = "Line " + std::to_string(clip.frames.size() + 1) + ": more frames than a movie can hold";
        } else if (const std::optional<ClipFrame> frame = reader.Read(text)) {
            clip.frames.push_back(*frame);
        } else {
            error = reader.Error();
        }
    }
    // The loop also ends at the normal end of the input, so only a bad stream counts as a read
    // failure. This comes before Finish, or a failure on the first line would be reported as an
    // empty clip.
    if (error.empty() && in.bad()) error = "cannot be read";
    if (error.empty()) error = reader.Finish();
    if (!error.empty()) return {std::nullopt, error};
    clip.shape = reader.Shape();
    return {std::move(clip), {}};
}

}  // namespace plix
