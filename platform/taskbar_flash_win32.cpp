#include "platform/taskbar_flash_win32.h"

namespace brenmoor::platform {
namespace {

void send(HWND window, DWORD flags, FlashFunction flash) {
    FLASHWINFO info{};
    info.cbSize = sizeof info;
    info.hwnd = window;
    info.dwFlags = flags;
    info.uCount = 0;     // until told otherwise
    info.dwTimeout = 0;  // the cursor's own blink rate
    flash(&info);
}

}  // namespace

void flashTaskbarButton(HWND window, FlashFunction flash) {
    // The button only, not the caption, and until the window comes to the front.
    send(window, FLASHW_TRAY | FLASHW_TIMERNOFG, flash);
}

void stopFlashing(HWND window, FlashFunction flash) {
    send(window, FLASHW_STOP, flash);
}

}  // namespace brenmoor::platform
