/*
 * Ties the progress to the window's native handle, or to null without a window.
 */
#include <QWindow>

#include "platform/launcher_progress_factory.h"
#include "platform/taskbar_progress_win32.h"

namespace brenmoor::platform {

std::unique_ptr<LauncherProgress> createLauncherProgress(QWindow* window) {
    // winId() creates the native window if there is none yet.
    return std::make_unique<TaskbarProgressWin32>(window ? reinterpret_cast<HWND>(window->winId())
                                                         : nullptr);
}

}  // namespace brenmoor::platform
