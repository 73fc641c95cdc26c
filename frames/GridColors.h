#pragma once

#include <cstdint>
#include <optional>

namespace plix {

// The palette roles the Frames grid is painted from, as 0xRRGGBB, in the
// colour group the grid shows.
struct GridPalette {
    std::uint32_t base = 0;
    std::uint32_t text = 0;
    std::uint32_t button = 0;
    std::uint32_t buttonText = 0;
    std::uint32_t highlight = 0;
    std::uint32_t highlightedText = 0;
    std::uint32_t dark = 0;
    bool enabled = true;
};

// A background and the colour of the text drawn on it.
struct ColorPair {
    std::uint32_t background = 0;
    std::uint32_t text = 0;
};

// Every colour of the grid but the players' own, derived from the palette so
// that a dark one gives a dark grid. While enabled, every text colour is the
// palette's where it reads well on its background, else black or white; a
// disabled grid keeps the palette's grey text.
struct GridColors {
    ColorPair plain;               // a row
    ColorPair range;               // a row of the range boxes
    ColorPair hot;                 // a row the last change wrote
    ColorPair focus;               // the focused cell, its frame number and its caption
    ColorPair unreadable;          // a row that could not be read
    ColorPair header;              // the captions over the columns
    std::uint32_t lines = 0;       // between cells
    std::uint32_t separators = 0;  // between players and under the header; unreadable cells' hatching
    // The cues that reach kCueContrast against what is around them, where
    // the rows' tints alone do not: the bars beside the frame numbers of
    // the range and of the last change (on a strip of the plain rows'
    // background), and the two-colour ring around the keyboard's cell, the
    // outer against the rows around it, the inner against the cell's fill
    // and the focus background.
    std::uint32_t rangeBar = 0;
    std::uint32_t hotBar = 0;
    std::uint32_t focusRingOuter = 0;
    std::uint32_t focusRingInner = 0;
};

GridColors MakeGridColors(const GridPalette& palette);

// A held button's fill and caption: the player's colour, its caption in
// black or white, whichever reads better there.
ColorPair HeldColors(std::uint32_t playerColor);
// The same in a cell of the rows: the player's colour moved towards black or
// white as far as it takes to reach kCueContrast against every row's
// background, so that a held cell stands out from the grid in any palette.
ColorPair HeldCellColors(const GridColors& colors, std::uint32_t playerColor);

// A cell of a locked column: its background drawn towards `toward` and a
// held button's fill faded into that, so the column reads as out of reach
// while what it holds still shows; the text reads well on either.
struct LockedCell {
    ColorPair cell;
    std::optional<std::uint32_t> fill;
};
LockedCell LockedColors(const ColorPair& behind, std::uint32_t toward, bool held, std::uint32_t playerColor);

}  // namespace plix
