/*
 * Formats a 3-byte frame record as a line of text: the frame number, then a column per button,
 * with a bar before each player. The constructor works out once which byte and mask each column
 * reads, and AppendFields walks that table for both Append and Fields.
 */
#include "cli/FrameLines.h"

#include "pattern/ButtonLayout.h"
#include "pattern/PatternButtons.h"

#include <algorithm>

namespace plix {
namespace {

constexpr int kLeastWidth = 6;

// Gives 1 for 0 to 9 and 7 for 1000000, which widens the column past kLeastWidth.
int Digits(std::int64_t value)
{
    int digits = 1;
    for (; value >= 10; value /= 10) ++digits;
    return digits;
}

}  // namespace

// Table entries run player by player, then button by button, the order AppendFields counts on.
FrameLines::FrameLines(bool threePlayer, std::int64_t lastFrame)
    : m_buttonsPerPlayer(ButtonsPerPlayer(threePlayer)),
      m_players(PlayerCount(threePlayer)),
      m_width(std::max(kLeastWidth, Digits(lastFrame)))
{
    int index = 0;
    for (int player = 1; player <= m_players; ++player) {
        for (int button = 1; button <= m_buttonsPerPlayer; ++button) {
            const ButtonBit at = *FindButtonBit(player, button, threePlayer);
            m_buttons[index++] = {at.Byte, at.Mask(), kButtonLetters[button - 1]};
        }
    }
}

void FrameLines::Append(std::string& out, std::int64_t frame, std::span<const std::uint8_t, 3> record) const
{
    char number[24];
    int length = 0;
    // Digits come out last first, so 1000 is stored as "0001" and copied backwards. The length
    // test lets frame 0 still print one digit.
    for (std::int64_t rest = frame; length == 0 || rest > 0; rest /= 10)
        number[length++] = static_cast<char>('0' + rest % 10);
    out.append(static_cast<std::size_t>(std::max(0, m_width - length)), ' ');
    while (length > 0) out += number[--length];
    out += '|';
    AppendFields(out, record);
    out += '\n';
}

std::string FrameLines::Fields(std::span<const std::uint8_t, 3> record) const
{
    std::string out;
    AppendFields(out, record);
    return out;
}

void FrameLines::AppendFields(std::string& out, std::span<const std::uint8_t, 3> record) const
{
    // Runs on across players and is not reset, matching the constructor's table.
    int index = 0;
    for (int player = 0; player < m_players; ++player) {
        if (player > 0) out += '|';
        for (int button = 0; button < m_buttonsPerPlayer; ++button, ++index) {
            const Button& b = m_buttons[index];
            // A held button is a 0 bit.
            out += (record[b.byte] & b.mask) ? '.' : b.letter;
        }
    }
}

}  // namespace plix
