#pragma once

#include <windows.h>
// After windows.h, whose types it uses.
#include <shobjidl.h>

#include "platform/launcher_progress.h"
#include "platform/launcher_progress_steps.h"

namespace brenmoor::platform {

// The progress on one window's task-bar button through the shell's task-bar list
// (ITaskbarList3), without Qt: the window is its native handle. The list is asked for at the
// first share, when the button surely exists; where there is none (no Explorer shell, or a COM
// class missing), every call does nothing. Use it on the thread that owns the window.
class TaskbarProgressWin32 final : public LauncherProgress {
  public:
    // `taskbarClass` is the COM class of the list; another one only for tests.
    explicit TaskbarProgressWin32(HWND window, const CLSID& taskbarClass = CLSID_TaskbarList);
    ~TaskbarProgressWin32() override;
    TaskbarProgressWin32(const TaskbarProgressWin32&) = delete;
    TaskbarProgressWin32& operator=(const TaskbarProgressWin32&) = delete;

    void show(double share) override;
    void clear() override;

    // Whether the task-bar list was reached, and whether the last call to it succeeded.
    bool connected() const { return list_ != nullptr; }
    bool lastCallSucceeded() const { return SUCCEEDED(lastResult_); }

  private:
    bool connect();
    void showPerCent(int perCent);

    HWND window_;
    CLSID taskbarClass_;
    ITaskbarList3* list_ = nullptr;
    bool triedToConnect_ = false;
    bool comStarted_ = false;
    bool visible_ = false;
    HRESULT lastResult_ = S_OK;
    LauncherProgressSteps steps_;
};

}  // namespace brenmoor::platform
