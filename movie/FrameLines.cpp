/*
 * Formats frame records as numbered text lines. The constructor fixes the number width from the
 * movie's length, and the player fields come from the same code that writes clips.
 */
#include "movie/FrameLines.h"

#include "movie/FrameClip.h"

#include <algorithm>

namespace plix {
namespace {

constexpr int kLeastWidth = 6;

int Digits(std::int64_t value)
{
    // Starting at 1 gives 0 one digit, as it prints.
    int digits = 1;
    for (; value >= 10; value /= 10) ++digits;
    return digits;
}

}  // namespace

FrameLines::FrameLines(bool threePlayer, std::int64_t lastFrame, const PlayerSelection& players)
    : m_threePlayer(threePlayer), m_players(players), m_width(std::max(kLeastWidth, Digits(lastFrame)))
{
}

void FrameLines::Append(std::string& out, std::int64_t frame, std::span<const std::uint8_t, 3> record) const
{
    char number[24];
    int length = 0;
    // Digits are gathered last first and written out backwards below. Frame 1000 at width 6 gets
    // two spaces; a number wider than the width is printed whole.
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
    AppendClipFields(out, {record[0], record[1], record[2]}, m_threePlayer, m_players);
}

}  // namespace plix
