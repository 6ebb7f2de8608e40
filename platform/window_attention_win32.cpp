/*
 * Passes the native handle of a Qt window to the functions that start and stop its task-bar button
 * flashing.
 */
#include <windows.h>

#include <QWindow>

#include "platform/taskbar_flash_win32.h"
#include "platform/window_attention.h"

namespace brenmoor::platform {

void askForAttention(QWindow& window) {
    flashTaskbarButton(reinterpret_cast<HWND>(window.winId()));
}

void dropAttention(QWindow& window) {
    stopFlashing(reinterpret_cast<HWND>(window.winId()));
}

}  // namespace brenmoor::platform
