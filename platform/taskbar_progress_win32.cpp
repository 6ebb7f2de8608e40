/*
 * Each share passes through steps_, which yields a percentage only when there is something to
 * send; that goes to the shell's list object, created on first need. Each call to the shell leaves
 * its outcome in lastResult_, and no failure is thrown.
 */
#include "platform/taskbar_progress_win32.h"

namespace brenmoor::platform {

TaskbarProgressWin32::TaskbarProgressWin32(HWND window, const CLSID& taskbarClass)
    : window_(window), taskbarClass_(taskbarClass) {}

// The list has to be released while COM is still running on this thread.
TaskbarProgressWin32::~TaskbarProgressWin32() {
    if (list_) list_->Release();
    if (comStarted_) CoUninitialize();
}

void TaskbarProgressWin32::show(double share) {
    const std::optional<int> perCent = steps_.next(share);
    if (perCent && connect()) showPerCent(*perCent);
}

void TaskbarProgressWin32::clear() {
    // steps_ is reset first, even when no list was ever made.
    if (!steps_.clear() || !list_) return;
    lastResult_ = list_->SetProgressState(window_, TBPF_NOPROGRESS);
    visible_ = false;
}

void TaskbarProgressWin32::showPerCent(int perCent) {
    // The normal state is set once per run of progress. If that fails, visible_ stays false and
    // the next percentage tries again.
    if (!visible_) {
        lastResult_ = list_->SetProgressState(window_, TBPF_NORMAL);
        if (FAILED(lastResult_)) return;
        visible_ = true;
    }
    lastResult_ = list_->SetProgressValue(window_, static_cast<ULONGLONG>(perCent), 100);
}

bool TaskbarProgressWin32::connect() {
    // Connecting is tried once; after a failure later calls return false without asking COM again.
    if (triedToConnect_) return list_ != nullptr;
    triedToConnect_ = true;
    // Qt has started COM on its GUI thread already; each start that succeeds is balanced.
    // Another thread model (RPC_E_CHANGED_MODE) still lets the list be made.
    const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE, meaning COM was already started here, also counts as success and needs its own
    // CoUninitialize.
    comStarted_ = SUCCEEDED(started);
    if (!comStarted_ && started != RPC_E_CHANGED_MODE) {
        lastResult_ = started;
        return false;
    }
    void* list = nullptr;
    lastResult_ =
        CoCreateInstance(taskbarClass_, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, &list);
    if (FAILED(lastResult_)) return false;
    list_ = static_cast<ITaskbarList3*>(list);
    // HrInit must succeed before any other method of the list is used.
    lastResult_ = list_->HrInit();
    if (SUCCEEDED(lastResult_)) return true;
    list_->Release();
    list_ = nullptr;
    return false;
}

}  // namespace brenmoor::platform
