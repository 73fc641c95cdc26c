#pragma once

#include "frames/GridColors.h"

#include <QRect>

class QPainter;

namespace plix {

// The cues the Frames grid paints over its cells where the rows' tints
// alone would not stand out (GridColors says their colours): a bar beside
// the frame number of each row of the range and of the last change, on a
// strip of the plain rows' background at the number cell's right edge,
// joined from row to row; and a ring of two colours, a pixel each, round
// the keyboard's cell, in the margin a held button's fill leaves.
void PaintRowBars(QPainter& painter, const QRect& numberCell, bool inRange, bool lastChange,
                  const GridColors& colors);
void PaintFocusRing(QPainter& painter, const QRect& cell, const GridColors& colors);

// Where the bars go in a row whose frame number is in `numberCell`.
QRect RangeBarRect(const QRect& numberCell);
QRect LastChangeBarRect(const QRect& numberCell);
// The outer pixels of the ring round `cell` (the lines on its right and
// bottom edges left as they are); the inner ones lie one pixel inside.
QRect FocusRingRect(const QRect& cell);

}  // namespace plix
