/*
 * Connects the launcher progress to the session bus under the application's menu entry.
 */
#include <QGuiApplication>

#include "platform/launcher_progress_factory.h"
#include "platform/launcher_progress_unity.h"

namespace brenmoor::platform {

std::unique_ptr<LauncherProgress> createLauncherProgress(QWindow*) {
    // Read once here, so Qt must hold the name before this call.
    const QString name = QGuiApplication::desktopFileName();
    return std::make_unique<UnityLauncherProgress>(
        QDBusConnection::sessionBus(),
        name.isEmpty() ? QString() : name + QStringLiteral(".desktop"));
}

}  // namespace brenmoor::platform
