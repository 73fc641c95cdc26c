#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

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

// Where a window of outer size `size` sits beside `anchor` (an outer frame)
// wholly inside `screen`, top edges level as far as the screen allows: to its
// right, else to its left, else against the edge of the roomier side, over as
// little of the anchor as it must; nothing when the screen is too small for it.
std::optional<QPoint> PlaceBeside(const QRect& anchor, const QSize& size, const QRect& screen);

// The outer frame a window opens with on `screen` (a screen's available
// area), never smaller than `least`. Where it was left (`remembered`) it
// stays if it lies wholly on the screen. Otherwise (a first opening, or a
// place since lost with a screen that shrank or went) its size, remembered
// or `size`, is shrunk to the screen and placed by PlaceBeside, so that
// `anchor` stays in sight where the screen has room for both. A window the
// screen cannot hold keeps its top left corner on the screen, where its
// title bar and menus are.
QRect OpeningFrame(const QRect& anchor, const QSize& size, const std::optional<QRect>& remembered,
                   const QSize& least, const QRect& screen);

// Gives `window`, not shown yet, the outer frame OpeningFrame chooses on the
// available area of its screen: at the size and place it has when
// `remembered` (restored from the last run), else at its size beside
// `anchor`. The frame is the one the window manager will give it, or, where
// none says so before the window shows, `anchor`'s.
void OpenBeside(QWidget& window, const QWidget& anchor, bool remembered);

// The narrowest width at which a window manager shows `window`'s title whole:
// the title in the bold system title font, plus the window menu, minimise,
// maximise and close buttons, each about as wide as the title bar is high
// (the frame's top when the window manager tells it, else the font's line).
int TitleBarMinimumWidth(const QWidget& window);

}  // namespace plix
