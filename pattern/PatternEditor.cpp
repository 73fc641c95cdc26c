#include "pattern/PatternEditor.h"

#include "record/ButtonLayout.h"

#include <algorithm>
#include <vector>

namespace plix {
namespace {

bool InRange(int row, int column)
{
    return row >= 1 && row <= kInputByteCount && column >= 1 && column <= kBitsPerByte;
}

using Ring = std::vector<ButtonBit>;

// The rings that moves rotate, position 1 first: each player's buttons of the
// format in label order. In the 3-player format that is a row of 8, so a
// column's three cells move together; in the 2-player format a player's 8
// buttons continue into its X, Y, Z, M half of byte 3, making rings of 12.
std::vector<Ring> Rings(bool threePlayer)
{
    std::vector<Ring> rings;
    for (int player = 1; player <= PlayerCount(threePlayer); ++player) {
        Ring ring;
        for (int button = 1; button <= ButtonsPerPlayer(threePlayer); ++button)
            ring.push_back(*FindButtonBit(player, button, threePlayer));
        rings.push_back(ring);
    }
    return rings;
}

// Rotates the values of every ring by one position; `towardsFirst` moves
// position p + 1 into p.
void Move(PatternCells& cells, bool threePlayer, bool towardsFirst, bool rolling)
{
    for (const Ring& ring : Rings(threePlayer)) {
        std::vector<bool> values;
        for (const ButtonBit& at : ring) values.push_back(CellAt(cells, at));
        if (towardsFirst) {
            std::rotate(values.begin(), values.begin() + 1, values.end());
            if (!rolling) values.back() = false;
        } else {
            std::rotate(values.rbegin(), values.rbegin() + 1, values.rend());
            if (!rolling) values.front() = false;
        }
        for (std::size_t p = 0; p < ring.size(); ++p) SetCellAt(cells, ring[p], values[p]);
    }
}

bool Bit(int value, int bit)
{
    return ((value >> bit) & 1) == 1;
}

}  // namespace

bool PatternEditor::Cell(int row, int column) const
{
    return InRange(row, column) && blnPattern[row - 1][column - 1];
}

void PatternEditor::SetCell(int row, int column, bool held)
{
    if (InRange(row, column)) blnPattern[row - 1][column - 1] = held;
}

void PatternEditor::SetCurColor(std::int32_t color)
{
    if (color >= 0 && color < kColorCount) lngCurColor = color;
}

std::uint32_t PatternEditor::ShownColor(int color) const
{
    const PaletteEntry& entry = PaletteColor(color);
    return bln3Player ? entry.Color3P : entry.Color2P;
}

void PatternEditor::PaintButton(int index)
{
    // Bit p - 1 of a colour index is player p.
    for (int player = 1; player <= PlayerCount(bln3Player); ++player) {
        if (const auto at = FindButtonBit(player, index, bln3Player))
            SetCellAt(blnPattern, *at, Bit(lngCurColor, player - 1));
    }
}

int PatternEditor::ButtonColorIndex(int k) const
{
    int color = 0;
    for (int player = 1; player <= PlayerCount(bln3Player); ++player) {
        if (const auto at = FindButtonBit(player, k, bln3Player))
            color |= static_cast<int>(CellAt(blnPattern, *at)) << (player - 1);
    }
    return color;
}

void PatternEditor::FitColorToFormat()
{
    if (!bln3Player && lngCurColor >= kColorsIn2Player) lngCurColor = 1;
}

void PatternEditor::ShiftLeft(bool rolling)
{
    Move(blnPattern, bln3Player, true, rolling);
}

void PatternEditor::ShiftRight(bool rolling)
{
    Move(blnPattern, bln3Player, false, rolling);
}

}  // namespace plix
