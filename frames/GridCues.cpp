/*
 * Paints the row bars and the focus ring as filled rectangles. The bars and the ring's outer edge
 * are placed by the same functions that callers can ask for positions, so the two agree. Both cues
 * keep off the cell's last pixel column and row, where the grid's lines run.
 */
#include "frames/GridCues.h"

#include <QColor>
#include <QPainter>

namespace plix {
namespace {

// The strip's width, inside the room right of the frame number, and each bar's.
constexpr int kStripWidth = 5;
constexpr int kBarWidth = 2;

QColor ColorOf(std::uint32_t rgb)
{
    // The colours carry no alpha byte; fromRgb ignores it and gives an opaque colour, where
    // fromRgba would give a transparent one.
    return QColor::fromRgb(rgb);
}

// The rectangle's edge pixels, a pixel wide, inside it.
void PaintEdges(QPainter& painter, const QRect& rect, const QColor& color)
{
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), color);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), color);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), color);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), color);
}

// The strip, up to the column's separator and the row's line.
QRect StripRect(const QRect& numberCell)
{
    // right() is the last pixel inside a QRect: at 50, the strip covers 45 to 49.
    return QRect(numberCell.right() - kStripWidth, numberCell.top(), kStripWidth, numberCell.height() - 1);
}

}  // namespace

QRect RangeBarRect(const QRect& numberCell)
{
    const QRect strip = StripRect(numberCell);
    return QRect(strip.left(), strip.top(), kBarWidth, strip.height());
}

QRect LastChangeBarRect(const QRect& numberCell)
{
    const QRect strip = StripRect(numberCell);
    // On a strip over 45 to 49 this bar takes 48 and 49 and the range bar 45 and 46, so a row with
    // both shows a gap at 47.
    return QRect(strip.right() - kBarWidth + 1, strip.top(), kBarWidth, strip.height());
}

QRect FocusRingRect(const QRect& cell)
{
    return cell.adjusted(0, 0, -1, -1);
}

void PaintRowBars(QPainter& painter, const QRect& numberCell, bool inRange, bool lastChange,
                  const GridColors& colors)
{
    if (!inRange && !lastChange) return;
    painter.fillRect(StripRect(numberCell), ColorOf(colors.plain.background));
    if (inRange) painter.fillRect(RangeBarRect(numberCell), ColorOf(colors.rangeBar));
    if (lastChange) painter.fillRect(LastChangeBarRect(numberCell), ColorOf(colors.hotBar));
}

void PaintFocusRing(QPainter& painter, const QRect& cell, const GridColors& colors)
{
    const QRect outer = FocusRingRect(cell);
    PaintEdges(painter, outer, ColorOf(colors.focusRingOuter));
    PaintEdges(painter, outer.adjusted(1, 1, -1, -1), ColorOf(colors.focusRingInner));
}

}  // namespace plix
