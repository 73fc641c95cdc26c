#include "common/WindowGeometry.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace plix {
namespace {

float ToTwips(int pixels)
{
    return static_cast<float>(pixels) * kTwipsPerPixel;
}

int ToPixels(float twips)
{
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

// Moves the outer frame of `window` so it is centred in `area`.
void CentreIn(QWidget& window, const QRect& area)
{
    // Before it is shown a window knows its frame only once its platform
    // window exists; without it the outer size would read as the inner one.
    window.winId();
    const QRect frame = window.frameGeometry();
    const float left = (ToTwips(area.width()) - ToTwips(frame.width())) / 2.0f + ToTwips(area.left());
    const float top = (ToTwips(area.height()) - ToTwips(frame.height())) / 2.0f + ToTwips(area.top());
    window.move(ToPixels(left), ToPixels(top));
}

}  // namespace

QRect TwipsRect(int left, int top, int width, int height)
{
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

QFont WindowFont(bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    font.setBold(bold);
    return font;
}

void CentreOver(QWidget& window, const QWidget& owner)
{
    CentreIn(window, owner.frameGeometry());
}

int ExecCentredOver(QDialog& dialog, const QWidget& owner)
{
    CentreOver(dialog, owner);
    // A window manager adds the outer frame only once the window is shown,
    // so the centring is repeated then, before the modal loop paints it.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    CentreOver(dialog, owner);
    return dialog.exec();
}

void CentreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen) CentreIn(window, QRect(QPoint(0, 0), screen->geometry().size()));
}

}  // namespace plix
