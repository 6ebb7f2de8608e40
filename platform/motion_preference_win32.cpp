// Windows: "Show animations in Windows" (SPI_GETCLIENTAREAANIMATION), read again whenever the
// application becomes active, since the setting can change while it runs.

#include <windows.h>

#include <QGuiApplication>

#include "platform/motion_preference.h"

namespace brenmoor::platform {
namespace {

bool animationsOff() {
    BOOL enabled = TRUE;
    if (!::SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &enabled, 0)) return false;
    return enabled == FALSE;
}

}  // namespace

void MotionPreference::watchDesktop() {
    setReduced(animationsOff());
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive) setReduced(animationsOff());
                });
    }
}

}  // namespace brenmoor::platform
