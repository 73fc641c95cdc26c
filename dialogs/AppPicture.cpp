/*
 * Draws the program's picture as vector shapes on a fixed grid, scaled separately in width and
 * height, so a size that is not square stretches it. The film strip is painted first and the game
 * pad over it, on an opaque background.
 */
#include "dialogs/AppPicture.h"

#include <QPainter>

namespace plix {
namespace {

// The drawing is made on a 100 x 100 grid and stretched to the size asked for.
constexpr qreal kGrid = 100.0;

void DrawFilmStrip(QPainter& painter)
{
    painter.setBrush(QColor(0x000000u));
    painter.drawRect(QRectF(0, 0, kGrid, 18));
    painter.drawRect(QRectF(0, 82, kGrid, 18));
    painter.setBrush(QColor(0xFFFFFFu));
    for (int hole = 0; hole < 6; ++hole) {
        // Holes 9 wide at a step of 16.5 run from 4 to 95.5, nearly centred on the grid.
        const qreal left = 4 + 16.5 * hole;
        painter.drawRoundedRect(QRectF(left, 5, 9, 8), 1.5, 1.5);
        painter.drawRoundedRect(QRectF(left, 87, 9, 8), 1.5, 1.5);
    }
}

void DrawGamePad(QPainter& painter)
{
    painter.setBrush(QColor(0xFFFFFFu));
    painter.drawRoundedRect(QRectF(8, 30, 84, 40), 18, 18);
    painter.setBrush(QColor(0x000000u));
    // The two bars share the centre (27, 49.5) and so form a cross.
    painter.drawRect(QRectF(17, 46, 20, 7));
    painter.drawRect(QRectF(23.5, 39.5, 7, 20));
    painter.setBrush(QColor(0xFF00FFu));
    painter.drawRoundedRect(QRectF(43, 40, 12, 5), 2, 2);
    const QColor faceColours[] = {QColor(0xFF0000u), QColor(0x00FF00u), QColor(0x0000FFu)};
    for (int button = 0; button < 3; ++button) {
        painter.setBrush(faceColours[button]);
        painter.drawEllipse(QPointF(62 + 9.5 * button, 60 - 5 * button), 4.8, 4.8);
    }
}

}  // namespace

QImage DrawAppPicture(QSize size)
{
    if (size.isEmpty()) return {};
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(QColor(0x0040B0u));
    {
        // The painter must be finished before the canvas is converted, hence its own scope.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size.width() / kGrid, size.height() / kGrid);
        painter.setPen(Qt::NoPen);
        DrawFilmStrip(painter);
        DrawGamePad(painter);
    }
    return canvas.convertToFormat(QImage::Format_RGB888);
}

}  // namespace plix
