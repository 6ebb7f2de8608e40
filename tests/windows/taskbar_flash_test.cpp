// The task-bar button's flash when work ends behind other windows: what the system is asked,
// through a flash function of the test's own that writes it down. (Wine draws no task bar, so
// what the system's own FlashWindowEx does is not seen here.)
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "platform/taskbar_flash_win32.h"
#include "tests/windows/test_window.h"

namespace brenmoor::platform {
namespace {

std::vector<FLASHWINFO> asked;

BOOL WINAPI recordFlash(PFLASHWINFO info) {
    asked.push_back(*info);
    return TRUE;
}

TEST(TaskbarFlash, TheButtonFlashesUntilTheWindowIsInFrontAndStops) {
    asked.clear();
    TestWindow window;
    ASSERT_NE(window.handle(), nullptr) << "no window: is there a display?";
    flashTaskbarButton(window.handle(), recordFlash);
    stopFlashing(window.handle(), recordFlash);
    ASSERT_EQ(asked.size(), 2u);
    for (const FLASHWINFO& info : asked) {
        EXPECT_EQ(info.cbSize, sizeof(FLASHWINFO));
        EXPECT_EQ(info.hwnd, window.handle());
    }
    EXPECT_EQ(asked[0].dwFlags, DWORD(FLASHW_TRAY | FLASHW_TIMERNOFG));
    EXPECT_EQ(asked[0].uCount, 0u);
    EXPECT_EQ(asked[1].dwFlags, DWORD(FLASHW_STOP));
}

}  // namespace
}  // namespace brenmoor::platform
