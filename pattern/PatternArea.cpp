/*
 * Builds the widgets of the pattern area: button labels, palette swatches, the current-colour
 * swatch and the grid lines over their borders. The constructor creates everything in the parent
 * window and keeps pointers in arrays by index, some of whose slots may stay empty. The accessors
 * therefore check both the range and the slot. Positions are computed in twips, and the area
 * starts out in the 3-player layout.
 */
#include "pattern/PatternArea.h"

#include "common/WindowGeometry.h"
#include "pattern/GridLine.h"
#include "pattern/PaletteEntry.h"
#include "pattern/PatternLabel.h"
#include "pattern/PlayerWords.h"

#include <QString>
#include <stdexcept>

namespace plix {
namespace {

// Cells of the pattern area in twips: a pitch of 360 with cells of 375 x 465,
// so neighbours share their border column.
constexpr int kCellsLeft = 1665;
constexpr int kPitch = 360;
constexpr int kCellWidth = 375;
constexpr int kCellHeight = 465;
constexpr int kButtonsTop = 990;
// A closing border lies 15 twips inside the cell's outer edge: 990 + 465 - 15 = 1440. The
// palette's bottom at 2025 and the current swatch's right side at 7065 follow the same rule, so a
// change to a cell size must be carried into these values.
constexpr int kButtonsBottom = 1440;
constexpr int kPaletteTop = 1575;
constexpr int kPaletteBottom = 2025;
constexpr int kCurrentLeft = 6345;
constexpr int kCurrentRight = 7065;
constexpr int kCurrentWidth = 735;

QFont PatternFont()
{
    QFont font = WindowFont();
    font.setPointSizeF(12);
    return font;
}

// Throws both for an index outside the array and for a slot that was never filled, so callers get
// a usable reference or an exception.
template <typename T, std::size_t N>
T& Checked(const std::array<T*, N>& items, int index)
{
    if (index < 0 || index >= static_cast<int>(N) || items[index] == nullptr)
        throw std::out_of_range("no such member of the control array");
    return *items[index];
}

}  // namespace

PatternArea::PatternArea(QWidget& parent)
{
    CreateLabels(parent);
    // Made after the labels so they lie on top of the cell borders.
    CreateLines(parent);
}

void PatternArea::CreateLabels(QWidget& parent)
{
    const QFont font = PatternFont();
    // Also files the label under its index, so each index must be used once; a repeat would
    // replace the pointer while the first label stayed in the window.
    auto make = [&](int index, const QRect& rect) {
        auto* label = new PatternLabel(index, &parent);
        label->setObjectName(QStringLiteral("lblInputLabel_%1").arg(index));
        label->setFont(font);
        label->setGeometry(rect);
        label->SetBackColor(kBlack);
        label->SetForeColor(kBlack);
        m_labels[index] = label;
        return label;
    };
    for (int k = 1; k <= kButtonCount; ++k) {
        PatternLabel* button =
            make(k, TwipsRect(kCellsLeft + kPitch * (k - 1), kButtonsTop, kCellWidth, kCellHeight));
        // The length is passed along with the data, so the caption need not end in a zero byte.
        button->setText(QString::fromUtf8(kButtonCaptions[k - 1].data(), kButtonCaptions[k - 1].size()));
        button->SetSpokenText(QString::fromStdString(ButtonText(k, 0)));
        button->setAccessibleDescription(QStringLiteral("Press to give this button the current colour"));
        // Buttons 9 to 12 exist only in the 2-player format. They are created anyway, so that a
        // format change can show them without building new widgets.
        if (k > kButtonsIn3Player) {
            button->setVisible(false);
            button->setEnabled(false);
        }
    }
    for (int i = 0; i < kColorCount; ++i) {
        PatternLabel* swatch =
            make(kFirstSwatch + i, TwipsRect(kCellsLeft + kPitch * i, kPaletteTop, kCellWidth, kCellHeight));
        // Matches the 3-player start; the other format has its own colour for the same index.
        swatch->SetBackColor(kStartPalette[i].Color3P);
        // The players of a colour index are the same in both formats.
        swatch->SetSpokenText(QString::fromStdString(SwatchText(i)));
        swatch->setAccessibleDescription(QStringLiteral("Press to make this the current colour"));
    }
    // Keeps the black background set by make, which is also the start colour of palette index 0.
    make(kCurrentSwatch, TwipsRect(kCurrentLeft, kPaletteTop, kCurrentWidth, kCellHeight))
        ->setAccessibleDescription(QStringLiteral("The colour that button presses paint with"));
}

void PatternArea::CreateLines(QWidget& parent)
{
    // The array is a generic parameter so that one lambda can fill both m_line1 and m_line2. The
    // line is returned for callers that need to hide it.
    auto make = [&](auto& array, const char* name, int index, int x1, int y1, int x2, int y2) {
        auto* line = new GridLine(&parent);
        line->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index));
        line->SetEnds(x1, y1, x2, y2);
        array[index] = line;
        return line;
    };
    // The numbers do not follow the order on screen. Lines are fetched by these numbers through
    // Line1 and Line2, so renumbering one affects its users.
    make(m_line2, "Line2", 0, kCellsLeft, kButtonsTop, kButtonsX2In3Player, kButtonsTop);
    make(m_line2, "Line2", 1, kCellsLeft, kButtonsBottom, kButtonsX2In3Player, kButtonsBottom);
    make(m_line2, "Line2", 4, kCellsLeft, kPaletteTop, kButtonsX2In3Player, kPaletteTop);
    make(m_line2, "Line2", 5, kCellsLeft, kPaletteBottom, kButtonsX2In3Player, kPaletteBottom);
    make(m_line2, "Line2", 3, kCurrentLeft, kPaletteTop, kCurrentRight, kPaletteTop);
    make(m_line2, "Line2", 2, kCurrentLeft, kPaletteBottom, kCurrentRight, kPaletteBottom);

    make(m_line1, "Line1", 17, kCellsLeft, kButtonsTop, kCellsLeft, kButtonsBottom);
    // Right borders of the buttons: 31 - j for button j + 1, then 23..20 for
    // the borders that only the 2-player buttons 9..12 need.
    for (int j = 0; j < kButtonCount; ++j) {
        const int x = kCellsLeft + kPitch * (j + 1);
        GridLine* line = make(m_line1, "Line1", 31 - j, x, kButtonsTop, x, kButtonsBottom);
        if (j >= kButtonsIn3Player) line->setVisible(false);
    }
    make(m_line1, "Line1", 14, kCellsLeft, kPaletteTop, kCellsLeft, kPaletteBottom);
    for (int i = 0; i < kColorCount; ++i) {
        const int x = kCellsLeft + kPitch * (i + 1);
        make(m_line1, "Line1", i, x, kPaletteTop, x, kPaletteBottom);
    }
    make(m_line1, "Line1", 12, kCurrentLeft, kPaletteTop, kCurrentLeft, kPaletteBottom);
    make(m_line1, "Line1", 15, kCurrentRight, kPaletteTop, kCurrentRight, kPaletteBottom);
}

PatternLabel& PatternArea::Label(int index) const
{
    return Checked(m_labels, index);
}

GridLine& PatternArea::Line1(int index) const
{
    return Checked(m_line1, index);
}

GridLine& PatternArea::Line2(int index) const
{
    return Checked(m_line2, index);
}

// Returns the labels in index order with the empty slots closed up. The size is 12 buttons, 8
// swatches and the current swatch, so a label added in CreateLabels needs a larger array here.
std::array<PatternLabel*, 21> PatternArea::Labels() const
{
    std::array<PatternLabel*, 21> labels{};
    std::size_t next = 0;
    for (PatternLabel* label : m_labels) {
        if (label) labels[next++] = label;
    }
    return labels;
}

}  // namespace plix
