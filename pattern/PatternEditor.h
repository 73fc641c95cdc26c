#pragma once

#include "pattern/PaletteEntry.h"
#include "record/PatternCells.h"

#include <cstdint>

namespace plix {

// The input pattern being composed: which players hold which button, the
// controller format it is shown in, and the colour that presses paint with.
// Rows and columns are 1-based as in the byte layout: row r is input byte r,
// column c is its bit c - 1.
class PatternEditor {
public:
    bool Cell(int row, int column) const;
    void SetCell(int row, int column, bool held);  // out-of-range cells are ignored
    const PatternCells& Cells() const { return blnPattern; }
    void SetCells(const PatternCells& cells) { blnPattern = cells; }

    bool Is3Player() const { return bln3Player; }
    void Set3Player(bool threePlayer) { bln3Player = threePlayer; }

    std::int32_t CurColor() const { return lngCurColor; }
    // Keeps the palette lookups in range: values outside 0..7 are ignored.
    void SetCurColor(std::int32_t color);

    const PaletteEntry& PaletteColor(int color) const { return Palette.at(color); }
    // The colour that `color` is drawn in in the current format.
    std::uint32_t ShownColor(int color) const;

    // Sets the cells of button or label `index` to the player bits of the
    // current colour; anything that is not a button of the format is left alone.
    void PaintButton(int index);
    void ResetPattern() { blnPattern = {}; }
    // The colour index button k (1..12) shows in the current format; 0 for a
    // button the format does not show.
    int ButtonColorIndex(int k) const;

    // The 2-player format knows only colours 0..3; a higher one falls back to 1.
    void FitColorToFormat();

    // Moves every ring of the current format one position towards button 1
    // (left) or the last button (right); rolling brings the cell that leaves
    // one end back at the other, else that end becomes empty.
    void ShiftLeft(bool rolling);
    void ShiftRight(bool rolling);

private:
    PatternCells blnPattern{};
    bool bln3Player = true;
    std::int32_t lngCurColor = 1;
    PaletteTable Palette = kStartPalette;
};

}  // namespace plix
