#pragma once

#include <windows.h>

namespace brenmoor::platform {

// A top-level window of the test's own, shown without taking the focus, as the program's
// window is when its job runs.
class TestWindow {
  public:
    TestWindow();
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND handle() const { return handle_; }

  private:
    HWND handle_ = nullptr;
};

}  // namespace brenmoor::platform
