#include "common/WindowManagerFrame.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(PLIX_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <QThread>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace plix {

#if defined(PLIX_HAVE_XCB) && QT_CONFIG(xcb)
namespace {

// A window manager that supports the request answers within a few
// milliseconds; the wait is bounded so a hung one cannot stall a window.
constexpr int kAnswerWaitMs = 500;

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// _NET_FRAME_EXTENTS as left, right, top, bottom, once the window manager has set it.
std::optional<QMargins> ReadExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents)
{
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr),
        &std::free);
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                    static_cast<int>(v[3]));
}

bool Supports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t feature)
{
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr),
        &std::free);
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == feature) return true;
    return false;
}

xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window)
{
    const ReplyPtr<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
    return reply ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
}

// Asks through _NET_REQUEST_FRAME_EXTENTS, which an EWMH window manager
// answers by setting _NET_FRAME_EXTENTS on the window before it is mapped.
// Qt's own event reader owns the connection's events, so the answer is
// polled for rather than waited on as a PropertyNotify.
std::optional<QMargins> AskX11(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE) return std::nullopt;
    if (auto known = ReadExtents(connection, window, extents)) return known;

    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_window_t root = RootOf(connection, window);
    if (request == XCB_ATOM_NONE || root == XCB_WINDOW_NONE || !Supports(connection, root, request))
        return std::nullopt;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    const QDeadlineTimer deadline(kAnswerWaitMs);
    do {
        if (auto answer = ReadExtents(connection, window, extents)) return answer;
        QThread::msleep(2);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

}  // namespace
#endif

std::optional<QMargins> WindowManagerFrame(const QWidget& window)
{
#if defined(PLIX_HAVE_XCB) && QT_CONFIG(xcb)
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform answers for X11 too, without a connection.
    if (!x11 || !x11->connection() || QGuiApplication::platformName() != QLatin1String("xcb") ||
        !window.isWindow())
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    std::optional<QMargins> native = AskX11(x11->connection(), id);
    if (!native) return std::nullopt;
    // X11 counts device pixels; the layout counts device-independent ones.
    const qreal ratio = window.devicePixelRatioF();
    const auto scaled = [ratio](int pixels) { return static_cast<int>(std::lround(pixels / ratio)); };
    return QMargins(scaled(native->left()), scaled(native->top()), scaled(native->right()),
                    scaled(native->bottom()));
#else
    (void)window;
    return std::nullopt;
#endif
}

}  // namespace plix
