/*
 * Asks the X server itself, over a separate connection, where windows are and how the window
 * manager has framed them. OuterFrame finds the frame round a client, Inner the client's own area,
 * and WatchFrame polls OuterFrame until the frame settles. The queries use the connection without
 * checking it, so they need one that the constructor opened successfully.
 */
#include "tests/windowmanager/X11Frames.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace plix::testing {
namespace {

// xcb hands over replies that the caller must release with free. A null reply, meaning the request
// failed, stays a null pointer that callers test for.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> Owned(Reply* reply)
{
    return {reply, &std::free};
}

}  // namespace

X11Frames::X11Frames()
{
    xcb_connection_t* connection = xcb_connect(nullptr, &m_screen);
    // xcb_connect returns an object even on failure, and that too has to be released with
    // xcb_disconnect.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
}

X11Frames::~X11Frames()
{
    if (m_connection) xcb_disconnect(m_connection);
}

QSize X11Frames::ScreenSize() const
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // Steps on to the screen that xcb_connect chose; number 0 takes no step.
    for (int i = 0; i < m_screen && it.rem; ++i) xcb_screen_next(&it);
    return {it.data->width_in_pixels, it.data->height_in_pixels};
}

std::optional<QRect> X11Frames::OuterFrame(WId id) const
{
    // The frame is the client's ancestor that is a child of the root.
    auto window = static_cast<xcb_window_t>(id);
    for (;;) {
        const auto tree =
            Owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        if (!tree) return std::nullopt;
        if (tree->parent == tree->root) break;
        window = tree->parent;
    }
    // The climb took no step, so the client is still a direct child of the root and has no frame
    // yet.
    if (window == static_cast<xcb_window_t>(id)) return std::nullopt;
    const auto attributes = Owned(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    // A frame that exists but is not yet mapped does not count as shown.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
    const auto geometry =
        Owned(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    if (!geometry) return std::nullopt;
    // X gives sizes without the border: 300 by 200 with a border of 1 becomes 302 by 202.
    const int border = geometry->border_width;
    return QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
}

std::optional<QRect> X11Frames::Inner(WId id) const
{
    const auto window = static_cast<xcb_window_t>(id);
    const auto geometry =
        Owned(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    if (!geometry) return std::nullopt;
    // A window's geometry is relative to its parent, here possibly the frame, so its origin is
    // translated to the root.
    const auto onRoot = Owned(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, geometry->root, 0, 0), nullptr));
    if (!onRoot) return std::nullopt;
    return QRect(onRoot->dst_x, onRoot->dst_y, geometry->width, geometry->height);
}

std::vector<QRect> X11Frames::WatchFrame(WId id) const
{
    constexpr int kDeadlineMs = 5000;
    constexpr int kSettledMs = 400;
    std::vector<QRect> seen;
    QElapsedTimer clock;
    clock.start();
    qint64 lastChange = 0;
    while (clock.elapsed() < kDeadlineMs) {
        QCoreApplication::processEvents();
        if (const auto frame = OuterFrame(id)) {
            // Only changes are stored, so a window placed once gives one entry. A move 50 ms later
            // adds a second and restarts the 400 ms of quiet. The result is empty if no frame
            // appears before the deadline.
            if (seen.empty() || seen.back() != *frame) {
                seen.push_back(*frame);
                lastChange = clock.elapsed();
            } else if (clock.elapsed() - lastChange > kSettledMs) {
                break;
            }
        }
        QThread::msleep(1);
    }
    return seen;
}

QPoint Centred(QSize size, const QRect& area)
{
    // Halves round away from zero: 301 in a space of 1000 from 0 gives 349.5, hence 350. A size
    // larger than the area gives a start before it.
    const auto half = [](int from, int space, int length) {
        return static_cast<int>(std::lround(from + (space - length) / 2.0));
    };
    return {half(area.left(), area.width(), size.width()), half(area.top(), area.height(), size.height())};
}

}  // namespace plix::testing
