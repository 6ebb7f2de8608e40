/*
 * Opens a real top-level window on a class registered at first use, and destroys it with its
 * object.
 */
#include "tests/windows/test_window.h"

namespace brenmoor::platform {
namespace {

const wchar_t* const kClassName = L"BrenmoorTestWindow";

void registerClassOnce() {
    // The static runs the registration once per process; registering the same name again would
    // fail.
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
}

}  // namespace

TestWindow::TestWindow() {
    registerClassOnce();
    handle_ = CreateWindowExW(0, kClassName, L"Brenmoor", WS_OVERLAPPEDWINDOW, 10, 10, 400, 300,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (handle_) ShowWindow(handle_, SW_SHOWNOACTIVATE);
}

TestWindow::~TestWindow() {
    // DestroyWindow works only on the thread that created the window.
    if (handle_) DestroyWindow(handle_);
}

}  // namespace brenmoor::platform
