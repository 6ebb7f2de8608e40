// X11: the window's background pixel, which the X server paints as it maps the window and
// wherever it is exposed before the first frame arrives (by default it leaves it black).
// Wayland and other platforms keep their default.

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <bit>
#include <cstdlib>
#include <optional>

#include "host/native_background.h"

namespace brenmoor::host {
namespace {

// The pixel value of `colour` in a true-colour visual with these channel masks.
std::uint32_t pixelOf(QColor colour, const xcb_visualtype_t& visual) {
    const auto channel = [](int value, std::uint32_t mask) {
        const int width = std::popcount(mask);
        const std::uint32_t scaled = static_cast<std::uint32_t>(value) >> (8 - std::min(width, 8));
        return (scaled << std::countr_zero(mask)) & mask;
    };
    return channel(colour.red(), visual.red_mask) | channel(colour.green(), visual.green_mask) |
           channel(colour.blue(), visual.blue_mask);
}

std::optional<xcb_visualtype_t> visualOf(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    if (attributes == nullptr) return std::nullopt;
    const xcb_visualid_t id = attributes->visual;
    std::free(attributes);
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem;
         xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem;
             xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == id) return *visuals.data;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

void setNativeBackground(QWindow& window, QColor colour) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    xcb_connection_t* connection = x11->connection();
    const auto native = static_cast<xcb_window_t>(window.winId());
    const std::optional<xcb_visualtype_t> visual = visualOf(connection, native);
    if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR) return;
    const std::uint32_t pixel = pixelOf(colour, *visual);
    xcb_change_window_attributes(connection, native, XCB_CW_BACK_PIXEL, &pixel);
    xcb_flush(connection);
}

}  // namespace brenmoor::host
