#pragma once

#include <QFont>
#include <QRect>

class QDialog;
class QWidget;

namespace plix {

// Layout is designed in twips; 15 twips make one device-independent pixel.
constexpr int kTwipsPerPixel = 15;

constexpr int TwipsToPixels(int twips)
{
    return twips / kTwipsPerPixel;
}

// A control's rectangle given as left, top, width, height in twips.
QRect TwipsRect(int left, int top, int width, int height);

// Arial 9.75 pt, bold unless asked otherwise; fontconfig maps Arial to Liberation Sans.
QFont WindowFont(bool bold = true);

// Places `window` centred over `owner` by their outer frames, computing in
// single-precision twips as the layout rules say.
void CentreOver(QWidget& window, const QWidget& owner);

// Shows `dialog` modally, centred over `owner`, and waits until it is closed;
// returns the dialog's result.
int ExecCentredOver(QDialog& dialog, const QWidget& owner);

// Places `window` centred on the screen it is on, by the same rule.
void CentreOnScreen(QWidget& window);

// The narrowest width at which a window manager shows `window`'s title whole:
// the title in the bold system title font, plus the window menu, minimise,
// maximise and close buttons, each about as wide as the title bar is high
// (the frame's top when the window manager tells it, else the font's line).
int TitleBarMinimumWidth(const QWidget& window);

}  // namespace plix
