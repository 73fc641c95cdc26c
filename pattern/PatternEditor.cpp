#include "pattern/PatternEditor.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace plix {
namespace {

constexpr int kRows = 3;
constexpr int kColumns = 8;

bool InRange(int row, int column)
{
    return row >= 1 && row <= kRows && column >= 1 && column <= kColumns;
}

// A cell as 0-based row and column.
using CellRef = std::pair<int, int>;
using Ring = std::vector<CellRef>;

// The rings that moves rotate, position 1 first. In the 3-player format each
// row is a ring of 8, so a column's three cells move together; in the
// 2-player format each player's 8 buttons continue into the X, Y, Z, M half
// of byte 3, making rings of 12.
std::vector<Ring> Rings(bool threePlayer)
{
    std::vector<Ring> rings;
    if (threePlayer) {
        for (int row = 0; row < kRows; ++row) {
            Ring ring;
            for (int column = 0; column < kColumns; ++column) ring.emplace_back(row, column);
            rings.push_back(ring);
        }
        return rings;
    }
    for (int player = 0; player < 2; ++player) {
        Ring ring;
        for (int column = 0; column < kColumns; ++column) ring.emplace_back(player, column);
        for (int extra = 0; extra < 4; ++extra) ring.emplace_back(2, 4 * player + extra);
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
        for (const auto& [row, column] : ring) values.push_back(cells[row][column]);
        if (towardsFirst) {
            std::rotate(values.begin(), values.begin() + 1, values.end());
            if (!rolling) values.back() = false;
        } else {
            std::rotate(values.rbegin(), values.rbegin() + 1, values.rend());
            if (!rolling) values.front() = false;
        }
        for (std::size_t p = 0; p < ring.size(); ++p) cells[ring[p].first][ring[p].second] = values[p];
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
    const int c = lngCurColor;
    if (index < 1) return;
    if (bln3Player) {
        if (index > kButtonsIn3Player) return;
        for (int row = 1; row <= kRows; ++row) SetCell(row, index, Bit(c, row - 1));
        return;
    }
    if (index <= kColumns) {
        SetCell(1, index, Bit(c, 0));
        SetCell(2, index, Bit(c, 1));
    } else if (index <= kButtonCount) {
        SetCell(3, index - 8, Bit(c, 0));
        SetCell(3, index - 4, Bit(c, 1));
    }
}

int PatternEditor::ButtonColorIndex(int k) const
{
    if (k < 1) return 0;
    if (bln3Player) {
        if (k > kButtonsIn3Player) return 0;
        return Cell(1, k) + 2 * Cell(2, k) + 4 * Cell(3, k);
    }
    if (k <= kColumns) return Cell(1, k) + 2 * Cell(2, k);
    if (k <= kButtonCount) return Cell(3, k - 8) + 2 * Cell(3, k - 4);
    return 0;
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
