#pragma once

#include "tests/support/GeometryPrinting.h"

#include <QRect>
#include <QWidget>

#include <optional>
#include <vector>

struct xcb_connection_t;

namespace plix::testing {

// Where a window and its window manager's frame really are, read from the X
// server over a connection of its own, apart from what Qt believes.
class X11Frames {
public:
    X11Frames();
    ~X11Frames();
    X11Frames(const X11Frames&) = delete;
    X11Frames& operator=(const X11Frames&) = delete;

    bool Connected() const { return m_connection != nullptr; }
    QSize ScreenSize() const;

    // The window manager's frame window around client `id` on the screen, or
    // nothing while the client is not framed or not viewable.
    std::optional<QRect> OuterFrame(WId id) const;

    // Where the client `id` itself is on the screen, inside its frame.
    std::optional<QRect> Inner(WId id) const;

    // The outer frames `id` took from the moment it was first seen framed
    // until it stayed put for a while (or a deadline passed), in order.
    std::vector<QRect> WatchFrame(WId id) const;

private:
    xcb_connection_t* m_connection = nullptr;
    int m_screen = 0;
};

// Where an outer frame of `size` sits when centred in `area`, halves rounded up.
QPoint Centred(QSize size, const QRect& area);

}  // namespace plix::testing
