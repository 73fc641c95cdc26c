#pragma once

#include <array>

class QWidget;

namespace plix {

class GridLine;
class PatternLabel;

// The widgets of the pattern area on the main window's client area, made in
// their design state (the 3-player layout): the label array lblInputLabel
// (buttons 1..12, swatches 20..27, current colour 30) and the grid line arrays
// Line1 and Line2. The window lays them out for a format and paints them.
class PatternArea {
public:
    explicit PatternArea(QWidget& parent);

    // Index of a label of the array; other indexes are a programming error.
    PatternLabel& Label(int index) const;
    GridLine& Line1(int index) const;
    GridLine& Line2(int index) const;

    // Every label of the array, in index order.
    std::array<PatternLabel*, 21> Labels() const;

    // Right end of the horizontal lines over the buttons and over the palette.
    static constexpr int kButtonsX2In3Player = 4545;
    static constexpr int kButtonsX2In2Player = 5985;
    static constexpr int kPaletteX2In2Player = 3105;

private:
    void CreateLabels(QWidget& parent);
    void CreateLines(QWidget& parent);

    std::array<PatternLabel*, 31> m_labels{};
    std::array<GridLine*, 32> m_line1{};
    std::array<GridLine*, 6> m_line2{};
};

}  // namespace plix
