/*
 * Draws one row's mark with filled rectangles alone, so the painter's pen and brush play no part
 * in how it looks.
 */
#include "frames/CompareMarkPainter.h"

#include <QColor>
#include <QPainter>
#include <QRect>

namespace plix {

void PaintRowMark(QPainter& painter, const QRect& bar, RowMark mark, const QColor& color)
{
    switch (mark) {
        case RowMark::Same:
            return;
        case RowMark::Changed:
            painter.fillRect(bar, color);
            return;
        // QRect's right() and bottom() are the last pixels inside it, so all four edges stay
        // within the bar.
        case RowMark::Inserted:
            painter.fillRect(QRect(bar.left(), bar.top(), bar.width(), 1), color);
            painter.fillRect(QRect(bar.left(), bar.bottom(), bar.width(), 1), color);
            painter.fillRect(QRect(bar.left(), bar.top(), 1, bar.height()), color);
            painter.fillRect(QRect(bar.right(), bar.top(), 1, bar.height()), color);
            return;
        case RowMark::WithinPlace:
            painter.fillRect(QRect(bar.center().x(), bar.top(), 1, bar.height()), color);
            return;
    }
}

}  // namespace plix
