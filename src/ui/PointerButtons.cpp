/*
 * Asks the X server for the pointer's button mask when the build has XCB and the application runs
 * on X11. Otherwise, or when the query fails, it reads Qt's own button state.
 */
#include "ui/PointerButtons.h"

#include <QGuiApplication>
#include <cstdlib>
#include <optional>

#if defined(QDX_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

namespace {

// The button state of the X server's pointer; none without X11.
std::optional<bool> LeftButtonOnX11() {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    // The pointer is queried against the root window of the first screen in the connection setup.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return std::nullopt;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (!reply) return std::nullopt;
    const bool held = reply->mask & XCB_BUTTON_MASK_1;
    // The reply was allocated by XCB and is owned by the caller, so it is freed here once the bit
    // has been read.
    std::free(reply);
    return held;
}

}  // namespace
#endif

bool IsLeftButtonHeld() {
#if defined(QDX_HAVE_XCB) && QT_CONFIG(xcb)
    if (const std::optional<bool> held = LeftButtonOnX11()) return *held;
#endif
    return QGuiApplication::mouseButtons() & Qt::LeftButton;
}
