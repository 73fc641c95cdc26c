#include "common/WindowGeometry.h"

#include "common/WindowManagerFrame.h"

#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace plix {
namespace {

constexpr int kTitleBarButtons = 4;
// Space a title bar keeps at each end and between the title and its buttons.
constexpr int kTitleBarPadding = 4;

float ToTwips(int pixels)
{
    return static_cast<float>(pixels) * kTwipsPerPixel;
}

int ToPixels(float twips)
{
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

// The outer frame of `window` as it is or will be once the window manager
// has framed it. Qt learns the frame only after the window is mapped and
// framed; before that its frame geometry reads as the inner one.
QRect OuterFrame(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    if (frame != window.geometry()) return frame;
    if (const auto margins = WindowManagerFrame(window)) return window.geometry().marginsAdded(*margins);
    return frame;
}

// How far the outer frame of `window` reaches past its inner rectangle.
QMargins FrameMargins(const QWidget& window)
{
    const QRect frame = OuterFrame(window);
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// Moves the outer frame of `window` so it is centred in `area`.
void CentreIn(QWidget& window, const QRect& area)
{
    // Before it is shown a window has a frame only once its platform window exists.
    window.winId();
    const QRect frame = OuterFrame(window);
    const float left = (ToTwips(area.width()) - ToTwips(frame.width())) / 2.0f + ToTwips(area.left());
    const float top = (ToTwips(area.height()) - ToTwips(frame.height())) / 2.0f + ToTwips(area.top());
    // Placed by the inner rectangle: Qt would offset a move() by the frame
    // it knows of, which may not be the one just learnt.
    const QPoint inset = window.geometry().topLeft() - frame.topLeft();
    window.setGeometry(QRect(QPoint(ToPixels(left), ToPixels(top)) + inset, window.size()));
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
    CentreIn(window, OuterFrame(owner));
}

int ExecCentredOver(QDialog& dialog, const QWidget& owner)
{
    CentreOver(dialog, owner);
    // The frame may be learnt only once the window is shown, so the centring
    // is repeated then, before the modal loop paints it.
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

int TitleBarMinimumWidth(const QWidget& window)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const std::optional<QMargins> frame = WindowManagerFrame(window);
    const int barHeight = frame && frame->top() > 0 ? frame->top() : metrics.height() + 2 * kTitleBarPadding;
    return metrics.horizontalAdvance(window.windowTitle()) + kTitleBarButtons * barHeight +
           (kTitleBarButtons + 2) * kTitleBarPadding;
}

std::optional<QPoint> PlaceBeside(const QRect& anchor, const QSize& size, const QRect& screen)
{
    if (size.width() > screen.width() || size.height() > screen.height()) return std::nullopt;
    const int top = std::clamp(anchor.top(), screen.top(), screen.bottom() + 1 - size.height());
    const int rightRoom = screen.right() - anchor.right();
    const int leftRoom = anchor.left() - screen.left();
    if (size.width() <= rightRoom) return QPoint(anchor.right() + 1, top);
    if (size.width() <= leftRoom) return QPoint(anchor.left() - size.width(), top);
    // Neither side has room: against the screen's edge on the roomier side,
    // covering as little of the anchor as the screen allows; the left on a
    // tie, where the main window has labels rather than its buttons.
    return rightRoom > leftRoom ? QPoint(screen.right() + 1 - size.width(), top) : QPoint(screen.left(), top);
}

QRect OpeningFrame(const QRect& anchor, const QSize& size, const std::optional<QRect>& remembered,
                   const QSize& least, const QRect& screen)
{
    if (remembered && screen.contains(*remembered) &&
        remembered->size().expandedTo(least) == remembered->size())
        return *remembered;
    const QSize fitted = (remembered ? remembered->size() : size).boundedTo(screen.size()).expandedTo(least);
    return {PlaceBeside(anchor, fitted, screen).value_or(screen.topLeft()), fitted};
}

void OpenBeside(QWidget& window, const QWidget& anchor, bool remembered)
{
    // Only asking the window manager creates the platform window before it
    // shows: offscreen, a window created earlier is never activated.
    QMargins frame = FrameMargins(window);
    if (frame.isNull()) frame = FrameMargins(anchor);
    const QRect inner = window.geometry();
    const QScreen* screen = remembered ? QGuiApplication::screenAt(inner.center()) : nullptr;
    if (!screen) screen = anchor.screen();
    if (!screen) return;
    const QSize edges(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize()) + edges;
    const QRect outer = OpeningFrame(OuterFrame(anchor), inner.size() + edges,
                                     remembered ? std::optional(inner.marginsAdded(frame)) : std::nullopt,
                                     least, screen->availableGeometry());
    // Placed by the inner rectangle, as CentreIn does.
    window.setGeometry(outer.marginsRemoved(frame));
}

}  // namespace plix
