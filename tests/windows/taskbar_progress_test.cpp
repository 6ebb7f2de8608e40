// The progress on a real window's task-bar button: through the shell's own task-bar list,
// through a list of the test's own that writes down what it is told, and where the list's
// class is missing, where every call does nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/taskbar_progress_win32.h"
#include "tests/windows/recording_taskbar_list.h"
#include "tests/windows/test_window.h"

namespace brenmoor::platform {
namespace {

// No class is registered under this one.
const CLSID kMissingClass = {
    0x5e0f0b43, 0x7d1c, 0x4f52, {0x9a, 0x3e, 0x21, 0x64, 0x0c, 0x8b, 0x4d, 0x17}};
// The test's own list is served under this one.
const CLSID kRecordingClass = {
    0x0b6d3c2a, 0x61e4, 0x4a8f, {0xb1, 0x52, 0x7c, 0x03, 0x9e, 0x44, 0xd8, 0x6a}};

// COM started on the test's thread, as Qt starts it on the program's GUI thread.
class TaskbarProgress : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        ASSERT_NE(window_.handle(), nullptr) << "no window: is there a display?";
    }
    void TearDown() override { CoUninitialize(); }

    TestWindow window_;
};

TEST_F(TaskbarProgress, TheShellsListShowsAndClearsTheShare) {
    TaskbarProgressWin32 progress(window_.handle());
    EXPECT_FALSE(progress.connected()) << "the list is asked for only once there is a share";
    progress.show(0.3);
    ASSERT_TRUE(progress.connected()) << "the shell has no task-bar list";
    EXPECT_TRUE(progress.lastCallSucceeded());
    progress.show(0.57);
    EXPECT_TRUE(progress.lastCallSucceeded());
    progress.clear();
    EXPECT_TRUE(progress.lastCallSucceeded());
}

TEST_F(TaskbarProgress, TheListIsToldEachPerCentOnceAndTheEnd) {
    RecordingTaskbarList list;
    const RecordingListRegistration registration(kRecordingClass, list);
    ASSERT_TRUE(registration.registered());
    {
        TaskbarProgressWin32 progress(window_.handle(), kRecordingClass);
        progress.clear();  // nothing shown yet: nothing to take off
        for (const double share : {0.3, 0.3, 0.304, 0.57})
            progress.show(share);
        progress.clear();
        progress.clear();
        progress.show(0.2);  // the next job
        EXPECT_TRUE(progress.connected());
        EXPECT_TRUE(progress.lastCallSucceeded());
    }
    const std::vector<std::string> expected = {
        "HrInit",
        "SetProgressState normal",
        "SetProgressValue 30/100",
        "SetProgressValue 57/100",
        "SetProgressState none",
        "SetProgressState normal",
        "SetProgressValue 20/100",
    };
    EXPECT_EQ(list.calls, expected);
    EXPECT_EQ(list.windows, std::vector<HWND>(list.windows.size(), window_.handle()));
}

TEST_F(TaskbarProgress, AMissingClassLeavesEveryCallDoingNothing) {
    TaskbarProgressWin32 progress(window_.handle(), kMissingClass);
    progress.show(0.3);
    EXPECT_FALSE(progress.connected());
    EXPECT_FALSE(progress.lastCallSucceeded());
    progress.show(0.6);
    progress.clear();
    EXPECT_FALSE(progress.connected());
}

}  // namespace
}  // namespace brenmoor::platform
