/*
 * Builds the printed line of a frame from tables instead of decoding each record. The constructor
 * runs the decoder over every value of each of the three record bytes and keeps the characters
 * that byte decides. WriteFields then or-s three rows together, and both the line writer and
 * Fields go through it. It always writes kFieldsRoom characters, so each caller provides that room
 * and cuts or overwrites the surplus.
 */
#include "clip/FrameLines.h"

#include "record/FrameBytes.h"
#include "record/MovieFile.h"

#include <algorithm>
#include <cstring>

namespace plix {
namespace {

constexpr int kLeastWidth = 6;
constexpr std::size_t kValues = 256;

int Digits(std::int64_t value)
{
    // Starts at one because 0 is printed as a digit too.
    int digits = 1;
    for (; value >= 10; value /= 10) ++digits;
    return digits;
}

// A frame number as decimal digits, counted up a frame at a time.
class FrameNumber {
public:
    explicit FrameNumber(std::int64_t frame)
    {
        // Digits are filled from the right end of the array; testing the length first makes frame
        // 0 give "0" rather than nothing.
        for (std::int64_t rest = frame; m_length == 0 || rest > 0; rest /= 10)
            m_digits[kRoom - ++m_length] = static_cast<char>('0' + rest % 10);
    }
    const char* Digits() const { return m_digits.data() + kRoom - m_length; }
    int Length() const { return m_length; }
    void Next()
    {
        // Trailing nines turn to zeros until a digit can grow: 1999 becomes 2000. When all were
        // nines the loop runs out and a 1 goes in front, so 999 becomes 1000.
        for (int at = kRoom - 1; at >= kRoom - m_length; --at) {
            if (m_digits[static_cast<std::size_t>(at)] != '9') {
                ++m_digits[static_cast<std::size_t>(at)];
                return;
            }
            m_digits[static_cast<std::size_t>(at)] = '0';
        }
        m_digits[static_cast<std::size_t>(kRoom - ++m_length)] = '1';
    }

private:
    static constexpr int kRoom = 24;
    std::array<char, kRoom> m_digits{};
    int m_length = 0;
};

}  // namespace

FrameLines::FrameLines(bool threePlayer, std::int64_t lastFrame, const PlayerSelection& players)
    : m_width(std::max(kLeastWidth, Digits(lastFrame))), m_rows(3 * kValues, FieldsRow{})
{
    // The tables say what the decoder's fields say: a character is byte b's
    // when holding every button of b alone changes it; the separators are
    // nobody's and go with byte 1.
    const auto fields = [&](std::size_t byte, std::size_t value) {
        FrameBytes record = kNothingHeld;
        record[byte] = static_cast<std::uint8_t>(value);
        std::string text;
        AppendClipFields(text, record, threePlayer, players);
        return text;
    };
    const std::string released = fields(0, kNothingHeld[0]);
    // The minimum keeps every index below inside a row.
    m_fieldsWidth = std::min(released.size(), kFieldsRoom);
    for (std::size_t byte = 0; byte < 3; ++byte) {
        const std::string allHeld = fields(byte, 0);
        for (std::size_t value = 0; value < kValues; ++value) {
            const std::string text = fields(byte, value);
            for (std::size_t at = 0; at < m_fieldsWidth; ++at) {
                // Giving the bars to one byte leaves zeros for them in the other two rows; a
                // character decided by no row would come out as zero.
                const bool ours = allHeld[at] != released[at] || (byte == 0 && released[at] == '|');
                if (ours) m_rows[byte * kValues + value][at] = text[at];
            }
        }
    }
}

void FrameLines::WriteFields(char* into, std::span<const std::uint8_t, 3> record) const
{
    const FieldsRow& a = m_rows[record[0]];
    const FieldsRow& b = m_rows[kValues + record[1]];
    const FieldsRow& c = m_rows[2 * kValues + record[2]];
    // Rows of byte 0 start at 0, of byte 1 at 256 and of byte 2 at 512. At each place at most one
    // row is nonzero, so the or yields its character unchanged.
    for (std::size_t i = 0; i < kFieldsRoom; ++i) into[i] = static_cast<char>(a[i] | b[i] | c[i]);
}

void FrameLines::Append(std::string& out, std::int64_t frame, std::span<const std::uint8_t, 3> record) const
{
    AppendFrames(out, frame, record);
}

void FrameLines::AppendFrames(std::string& out, std::int64_t first, std::span<const std::uint8_t> records,
                              std::string_view mark) const
{
    const std::size_t frames = records.size() / static_cast<std::size_t>(MovieFile::FrameRecordSize);
    if (frames == 0) return;
    FrameNumber number(first);
    // Numbers may outgrow m_width, and the last one is the longest, so it sets the room for each
    // line.
    const auto widest =
        static_cast<std::size_t>(std::max(m_width, Digits(first + static_cast<std::int64_t>(frames) - 1)));
    // Each line is written whole with room to spare, then the text is cut to what was written.
    const std::size_t start = out.size();
    // The 2 is for '|' and the line end. The extra kFieldsRoom is for the last line: with fields
    // of 26 characters WriteFields still writes 32.
    out.resize(start + frames * (mark.size() + widest + m_fieldsWidth + 2) + kFieldsRoom);
    char* at = out.data() + start;
    for (std::size_t f = 0; f < frames; ++f, number.Next()) {
        // A mark is two characters or none: a call to copy them would cost more.
        for (const char c : mark) *at++ = c;
        // A number wider than m_width gets no padding and makes its line longer.
        const int pad = std::max(0, m_width - number.Length());
        std::memset(at, ' ', static_cast<std::size_t>(pad));
        at += pad;
        std::memcpy(at, number.Digits(), static_cast<std::size_t>(number.Length()));
        at += number.Length();
        *at++ = '|';
        // This writes past the fields' end, so the line end and the next line must be written
        // after it.
        WriteFields(at, std::span<const std::uint8_t, 3>(records.data() + 3 * f, 3));
        at += m_fieldsWidth;
        *at++ = '\n';
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
}

std::string FrameLines::Fields(std::span<const std::uint8_t, 3> record) const
{
    // Sized for the full write of kFieldsRoom, then cut to the fields.
    std::string out(m_fieldsWidth + kFieldsRoom, '\0');
    WriteFields(out.data(), record);
    out.resize(m_fieldsWidth);
    return out;
}

}  // namespace plix
