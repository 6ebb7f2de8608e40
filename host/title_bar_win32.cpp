// Windows: a dark title bar through the desktop window manager whenever the personalisation
// value can be read (light or dark alike); without it the system's default look stays.

#include <dwmapi.h>
#include <windows.h>

#include <QWindow>

#include "host/title_bar.h"

namespace brenmoor::host {

void applyDarkTitleBar(QWindow& window) {
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS read = ::RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (read != ERROR_SUCCESS) return;
    const BOOL dark = TRUE;
    constexpr DWORD kUseImmersiveDarkMode = 20;
    ::DwmSetWindowAttribute(reinterpret_cast<HWND>(window.winId()), kUseImmersiveDarkMode, &dark,
                            sizeof dark);
}

}  // namespace brenmoor::host
