// X11: without the DRI2 and DRI3 extensions the X server offers no direct rendering, and Mesa
// draws OpenGL with llvmpipe. Wayland and other platforms keep Qt's default.

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <cstdlib>
#include <cstring>

#include "host/scene_graph.h"

namespace brenmoor::host {
namespace {

bool directRendering(xcb_connection_t* connection) {
    xcb_query_extension_cookie_t cookies[2];
    const char* names[] = {"DRI3", "DRI2"};
    for (int i = 0; i < 2; ++i) {
        cookies[i] =
            xcb_query_extension(connection, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    }
    bool present = false;
    for (const xcb_query_extension_cookie_t& cookie : cookies) {
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
        if (reply != nullptr && reply->present != 0) present = true;
        std::free(reply);
    }
    return present;
}

}  // namespace

void chooseSceneGraph() {
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ||
        qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
        return;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    if (!directRendering(x11->connection())) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
}

}  // namespace brenmoor::host
