/*
 * Turns a frame's record into text of button letters and reads such text back into button bits,
 * refusing a malformed line with its number and the reason. The first line goes through the
 * general parser and, once accepted, fixes the clip's shape, from which two patterns are built.
 * Later lines are compared with those patterns eight characters at a time and go to the general
 * parser when they do not match. ReadClipRounds cuts a stream into lines for one reader and passes
 * the frames on in rounds, which ReadClip gathers into a whole clip.
 */
#include "clip/FrameClip.h"
#include "clip/ClipMessages.h"

#include "record/FrameDecoder.h"
#include "record/MovieFile.h"
#include "record/PatternButtons.h"

#include <array>
#include <bit>
#include <cstring>
#include <istream>
#include <vector>

namespace plix {
namespace {

constexpr int kMostFields3Player = 3;
constexpr int kMostFields2Player = 2;

// Only the space character goes: a tab stays in the text and gets the line refused.
std::string_view TrimSpaces(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool IsDigit(char c)
{
    // A plain range test is defined for a negative char, where std::isdigit is not.
    return c >= '0' && c <= '9';
}

// Whether the digits of a frame number name one a movie can have: the
// number is not kept, but one past the last frame is as wrong as "-1".
bool FitsFrameNumber(std::string_view digits)
{
    static constexpr std::string_view kLast = "2147483647";
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    // Digit strings of equal length sort as their numbers do, so nothing is converted and no input
    // can overflow: "2147483648" is refused, while "0002147483647" first loses its zeros and fits.
    return digits.size() < kLast.size() || (digits.size() == kLast.size() && digits <= kLast);
}

std::string Fields(int count)
{
    return std::to_string(count) + (count == 1 ? " player field" : " player fields");
}

std::string Letters(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " letter" : " letters");
}

std::string Quoted(char c)
{
    return std::string("'") + c + "'";
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The bytes of `word` that are zero, as their high bits.
constexpr std::uint64_t ZeroBytes(std::uint64_t word)
{
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    // The sum raises a byte's high bit when any of its low seven bits is set and never carries
    // into the next byte. Byte 0x00 gives 0x7F, which inverts to 0x80; byte 0x01 gives 0x80, which
    // with the low bits or-ed in inverts to 0.
    return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// The high bits of a word's eight bytes as eight bits, the byte first in memory as bit 0.
constexpr unsigned ByteBits(std::uint64_t highBits)
{
    // The shift leaves byte i's flag at bit 8i, and the multiplication moves it to bit 56 + i; no
    // two partial products share a bit, so no carry spoils the top byte.
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<unsigned>(((highBits >> 7) * 0x0102040810204080ULL) >> 56);
    unsigned bits = 0;
    // On a big-endian machine the byte first in memory is the highest one, so bit 63 becomes bit
    // 0.
    for (int i = 0; i < 8; ++i) bits |= static_cast<unsigned>((highBits >> (63 - 8 * i)) & 1u) << i;
    return bits;
}

}  // namespace

void AppendClipFields(std::string& out, const FrameBytes& record, bool threePlayer,
                      const PlayerSelection& players)
{
    // The bar goes before every field but the first one written, not before player 1's, so showing
    // player 2 alone gives no leading '|'.
    bool first = true;
    for (const PlayerInput& input : DecodeFrame(record, threePlayer)) {
        if (!players[static_cast<std::size_t>(input.Player - 1)]) continue;
        if (!first) out += '|';
        out += HeldLetters(input);
        first = false;
    }
}

std::optional<ClipFrame> FrameClipReader::Refuse(const std::string& why)
{
    // Read has counted the line by now, so numbers start at 1. The empty result lets a caller
    // return the refusal in one statement.
    m_error = "Line " + std::to_string(m_line) + ": " + why;
    return std::nullopt;
}

// Whatever this accepts, Read returns without further checks, so it must accept only lines the
// general parser would read to the same bits. Returning nothing refuses nothing. It needs a shape
// to be set: the text is then at least 8 characters long, which the load of the last eight relies
// on.
std::optional<ClipFrame> FrameClipReader::ReadPrinted(std::string_view line) const
{
    std::size_t at = 0;
    while (at < line.size() && line[at] == ' ') ++at;
    const std::size_t digits = at;
    while (at < line.size() && IsDigit(line[at])) ++at;
    if (at == digits || at == line.size() || line[at] != '|') return std::nullopt;
    if (!FitsFrameNumber(line.substr(digits, at - digits))) return std::nullopt;
    std::string_view rest = line.substr(at + 1);
    const std::size_t size = m_printedSize;
    // One closing bar is allowed, as in the general parser.
    if (rest.size() == size + 1 && rest.back() == '|') rest.remove_suffix(1);
    if (rest.size() != size) return std::nullopt;

    // Eight characters at a time, straight from the line, the last eight
    // overlapping the word before: each is the button's letter, '.', or the
    // '|' between fields, where both patterns hold one.
    std::uint64_t stray = 0;
    // Bit i stands for character i of the fields, bars included.
    std::uint64_t held = 0;
    const auto match = [&](std::size_t from, std::size_t w) {
        std::uint64_t word;
        std::memcpy(&word, rest.data() + from, sizeof word);
        const std::uint64_t letters = ZeroBytes(word ^ m_printedLetters[w]);
        const std::uint64_t dots = ZeroBytes(word ^ m_printedDots[w]);
        stray |= ~(letters | dots) & kHighBits;
        held |= std::uint64_t{ByteBits(letters)} << from;
    };
    const std::size_t whole = size / 8;
    for (std::size_t w = 0; w < whole; ++w) match(8 * w, w);
    // For three fields of 8 the text has 26 characters: whole words cover 0 to 23 and this one 18
    // to 25. The bits seen twice are or-ed in with the same value.
    if (size % 8 != 0) match(size - 8, kPrintedTail);
    if (stray != 0) return std::nullopt;
    // Fields past the shape's read no bits: nothing past the line's fields matched.
    const auto buttons = static_cast<unsigned>(m_shape.buttons);
    // A '|' equals both patterns and so sets a bit in `held` too. Fields therefore start buttons +
    // 1 bits apart, at 0, 9 and 18 for 8 buttons, and the mask drops the bar's bit.
    const auto field = [&](unsigned f) {
        return static_cast<std::uint16_t>((held >> (f * (buttons + 1))) & ((1u << buttons) - 1));
    };
    return ClipFrame{{field(0), field(1), field(2)}};
}

void FrameClipReader::SetShape(const ClipShape& shape)
{
    m_shape = shape;
    std::array<char, sizeof(PrintedWords)> letters{};
    std::array<char, sizeof(PrintedWords)> dots{};
    std::size_t at = 0;
    for (int f = 0; f < shape.fields; ++f) {
        if (f > 0) letters[at] = dots[at] = '|', ++at;
        for (int b = 0; b < shape.buttons; ++b, ++at) {
            letters[at] = kButtonLetters[static_cast<std::size_t>(b)];
            dots[at] = '.';
        }
    }
    m_printedSize = at;
    // Copying bytes keeps their order in memory, so the words compare with a line loaded the same
    // way on any machine. Zeros left after a short text are never compared, as ReadPrinted loads
    // only the whole words the text fills.
    std::memcpy(m_printedLetters.data(), letters.data(), sizeof(std::uint64_t) * kPrintedTail);
    std::memcpy(m_printedDots.data(), dots.data(), sizeof(std::uint64_t) * kPrintedTail);
    std::memcpy(&m_printedLetters[kPrintedTail], letters.data() + at - 8, sizeof(std::uint64_t));
    std::memcpy(&m_printedDots[kPrintedTail], dots.data() + at - 8, sizeof(std::uint64_t));
}

std::optional<ClipFrame> FrameClipReader::Read(std::string_view line)
{
    // Refused lines count here as well, while m_frames grows only with an accepted line.
    ++m_line;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (m_shape.fields != 0) {
        if (const std::optional<ClipFrame> frame = ReadPrinted(line)) {
            ++m_frames;
            return frame;
        }
    }
    std::string_view rest = TrimSpaces(line);
    // No button letter is a digit, so a leading digit can only begin a frame number, which must
    // then be followed by a bar.
    if (!rest.empty() && IsDigit(rest.front())) {
        std::size_t digits = 0;
        while (digits < rest.size() && IsDigit(rest[digits])) ++digits;
        if (!FitsFrameNumber(rest.substr(0, digits)))
            return Refuse("the frame number is too large (at most " +
                          std::to_string(MovieFile::kMaxFrameCount) + ")");
        rest.remove_prefix(digits);
        rest = TrimSpaces(rest);
        if (rest.empty() || rest.front() != '|') return Refuse("the frame number is not followed by '|'");
        rest.remove_prefix(1);
    } else if (!rest.empty() && rest.front() == '|') {
        rest.remove_prefix(1);
    }
    rest = TrimSpaces(rest);
    // Only one closing bar is dropped: a second one leaves an empty last field, which is refused
    // below.
    if (!rest.empty() && rest.back() == '|') rest = TrimSpaces(rest.substr(0, rest.size() - 1));
    if (rest.empty()) return Refuse("no player fields");

    // A frame has at most three fields: beyond them they are only counted.
    std::array<std::string_view, kMostFields3Player> fields;
    int count = 0;
    for (bool more = true; more;) {
        const std::size_t bar = rest.find('|');
        more = bar != std::string_view::npos;
        // The last field has no bar after it; substr then takes all that is left.
        if (count < kMostFields3Player)
            fields[static_cast<std::size_t>(count)] = TrimSpaces(rest.substr(0, bar));
        ++count;
        if (more) rest.remove_prefix(bar + 1);
    }

    // The first field alone decides the format, and the other fields are measured against it.
    const int buttons = static_cast<int>(fields.front().size());
    if (buttons != kButtonsIn3Player && buttons != kButtonCount)
        return Refuse("player field 1 has " + Letters(fields.front().size()) + ", not 8 or 12");
    const int mostFields = buttons == kButtonsIn3Player ? kMostFields3Player : kMostFields2Player;
    // The format's own limit is checked before the first line's shape, so three fields of 12 are
    // reported as too many even in a clip of 8-letter fields.
    if (count > mostFields)
        return Refuse(Fields(count) + " of " + std::to_string(buttons) + " letters; a frame has at most " +
                      std::to_string(mostFields));
    if (m_shape.fields != 0 && m_shape.buttons != buttons)
        return Refuse(std::to_string(buttons) + " letters a field where line 1 has " +
                      std::to_string(m_shape.buttons));
    if (m_shape.fields != 0 && m_shape.fields != count)
        return Refuse(Fields(count) + " where line 1 has " + std::to_string(m_shape.fields));

    ClipFrame frame;
    for (int f = 0; f < count; ++f) {
        const std::string_view field = fields[static_cast<std::size_t>(f)];
        const auto which = [f] { return "player field " + std::to_string(f + 1); };
        if (static_cast<int>(field.size()) != buttons)
            return Refuse(which() + " has " + Letters(field.size()) + " where field 1 has " +
                          std::to_string(buttons));
        // Without branches on the letters: held and released buttons come in any order.
        unsigned held = 0;
        bool stray = false;
        for (int b = 0; b < buttons; ++b) {
            const char letter = field[static_cast<std::size_t>(b)];
            const char button = kButtonLetters[static_cast<std::size_t>(b)];
            // "...RA..." sets bits 3 and 4, so the field becomes 24.
            held |= static_cast<unsigned>(letter == button) << b;
            stray |= letter != button && letter != '.';
        }
        // Runs only once a stray letter is known to exist, to name the first one and its place.
        for (int b = 0; stray && b < buttons; ++b) {
            const char letter = field[static_cast<std::size_t>(b)];
            const char button = kButtonLetters[static_cast<std::size_t>(b)];
            if (letter != button && letter != '.')
                return Refuse(which() + " has " + Quoted(letter) + " at place " + std::to_string(b + 1) +
                              " where " + Quoted(button) + " or '.' belongs");
        }
        frame.held[static_cast<std::size_t>(f)] = static_cast<std::uint16_t>(held);
    }
    // Set only after the whole line has passed, so a refused first line leaves no shape behind.
    if (m_shape.fields == 0) SetShape({count, buttons});
    ++m_frames;
    return frame;
}

std::string FrameClipReader::Finish()
{
    return m_frames == 0 ? ClipMessages::kEmptyClipText : std::string();
}

std::string ReadClipRounds(std::istream& in, const ClipRound& take, ClipShape* shape)
{
    FrameClipReader reader;
    std::vector<ClipFrame> round;
    round.reserve(kClipRoundFrames);
    std::string error;
    bool stopped = false;
    // `take` is never called with an empty round. Clearing keeps the vector's capacity for the
    // next round, so the span handed out is good only during the call.
    const auto hand = [&] {
        stopped = !round.empty() && !take(round);
        round.clear();
    };
    const auto line = [&](std::string_view text) {
        // Reading ends at the first refused line, so every earlier line gave a frame and the next
        // line's number is the frame count plus one.
        if (reader.Frames() >= MovieFile::kMaxFrameCount) {
            error = "Line " + std::to_string(reader.Frames() + 1) + ": more frames than a movie can hold";
        } else if (const std::optional<ClipFrame> frame = reader.Read(text)) {
            round.push_back(*frame);
            if (round.size() == kClipRoundFrames) hand();
        } else {
            error = reader.Error();
        }
    };
    // Lines are cut from large blocks; only one that spans two blocks is copied.
    std::vector<char> block(kClipBlockBytes);
    std::string pending;
    while (error.empty() && !stopped && in) {
        // A short read at the end sets the stream's fail state but still delivers gcount()
        // characters; they are handled before the loop tests `in` again.
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        std::string_view rest(block.data(), static_cast<std::size_t>(in.gcount()));
        for (std::size_t end; error.empty() && !stopped && (end = rest.find('\n')) != std::string_view::npos;
             rest.remove_prefix(end + 1)) {
            if (pending.empty()) {
                line(rest.substr(0, end));
            } else {
                // `pending` holds the start of a line the previous block cut off. When the block
                // begins with the line end itself, nothing is added and the line is complete as it
                // stands.
                pending.append(rest.substr(0, end));
                line(pending);
                pending.clear();
            }
        }
        if (error.empty() && !stopped) pending.append(rest);
    }
    // The last line needs no line end.
    if (error.empty() && !stopped && !pending.empty()) line(pending);
    // The end of input also sets the fail bit, so only bad() tells a broken stream from a finished
    // one.
    if (error.empty() && !stopped && in.bad()) error = "cannot be read";
    // After an error the frames of the unfinished round are not handed over; rounds taken earlier
    // stay with the receiver.
    if (error.empty() && !stopped) hand();
    if (stopped) return {};
    if (error.empty()) error = reader.Finish();
    if (shape) *shape = reader.Shape();
    return error;
}

ClipRead ReadClip(std::istream& in)
{
    Clip clip;
    const std::string error = ReadClipRounds(
        in,
        [&clip](std::span<const ClipFrame> frames) {
            // The frames are copied because the round's storage is reused. Always answering true
            // means an empty error can only stand for a clip read to its end.
            clip.frames.insert(clip.frames.end(), frames.begin(), frames.end());
            return true;
        },
        &clip.shape);
    if (!error.empty()) return {std::nullopt, error};
    return {std::move(clip), {}};
}

}  // namespace plix
