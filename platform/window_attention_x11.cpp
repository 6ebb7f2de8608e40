/*
 * Sets or clears the urgency flag in a window's WM_HINTS by reading the property, changing one bit
 * and writing all nine fields back. Asking also goes through Qt's alert; dropping touches the flag
 * alone. Without an X11 connection the property is left as it is.
 */
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/window_attention.h"

namespace brenmoor::platform {
namespace {

constexpr std::uint32_t kUrgencyHint = 1u << 8;  // ICCCM's UrgencyHint flag of WM_HINTS
constexpr std::size_t kHintFields = 9;

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The window's WM_HINTS with the urgency flag as asked, the other fields as they were.
void setUrgency(QWindow& window, bool urgent) {
    xcb_connection_t* connection = x11Connection();
    // handle() is asked first because winId() would create a native window where there is none
    // yet.
    if (connection == nullptr || !window.handle()) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    std::array<std::uint32_t, kHintFields> hints{};
    const xcb_get_property_cookie_t asked =
        xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kHintFields);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, asked, nullptr)) {
        const int length = xcb_get_property_value_length(reply);
        // A shorter property leaves the remaining fields zero, and a missing one leaves them all
        // zero.
        if (reply->format == 32 && length > 0) {
            std::memcpy(hints.data(), xcb_get_property_value(reply),
                        std::min<std::size_t>(std::size_t(length), sizeof hints));
        }
        // xcb allocates the reply with malloc and leaves freeing it to the caller.
        std::free(reply);
    }
    hints[0] = urgent ? (hints[0] | kUrgencyHint) : (hints[0] & ~kUrgencyHint);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                        32, kHintFields, hints.data());
    // xcb only queues the change; the flush sends it.
    xcb_flush(connection);
}

}  // namespace

void askForAttention(QWindow& window) {
    window.alert(0);  // the desktop's "demands attention", where a window manager keeps it
    setUrgency(window, true);
}

void dropAttention(QWindow& window) {
    setUrgency(window, false);
}

}  // namespace brenmoor::platform
