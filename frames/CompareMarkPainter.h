#pragma once

#include "frames/CompareHunks.h"

class QColor;
class QPainter;
class QRect;

namespace plix {

// Paints how a row stands against a compared movie in the room `bar` beside
// its number, shapes told apart without colour: a solid bar for changed
// frames, an outlined one for inserted frames, a thin line down the middle
// through the equal frames that join the hunks of one place.
void PaintRowMark(QPainter& painter, const QRect& bar, RowMark mark, const QColor& color);

}  // namespace plix
