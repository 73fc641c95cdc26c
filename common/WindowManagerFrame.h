#pragma once

#include <QMargins>

#include <optional>

class QWidget;

namespace plix {

// The frame a window manager puts around the top-level `window`, in
// device-independent pixels, known even before the window is first shown
// where the window manager can be asked for it (X11 with an EWMH window
// manager). Empty where no window manager answers; the window's native
// window is created if it does not exist yet.
std::optional<QMargins> WindowManagerFrame(const QWidget& window);

}  // namespace plix
