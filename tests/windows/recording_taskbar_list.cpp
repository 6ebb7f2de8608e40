/*
 * Takes the place of the shell's task-bar list in tests and keeps the calls it receives as text,
 * in order. RecordingListRegistration registers itself with COM as the class factory for a class
 * id, and its CreateInstance hands out the one list it was given, so code that asks COM for a
 * task-bar list fills the vectors the test reads. It holds that list by reference, so the list
 * must outlive it.
 */
#include "tests/windows/recording_taskbar_list.h"

namespace brenmoor::platform {
namespace {

std::string stateName(TBPFLAG state) {
    switch (state) {
        case TBPF_NOPROGRESS:
            return "none";
        case TBPF_INDETERMINATE:
            return "indeterminate";
        case TBPF_NORMAL:
            return "normal";
        case TBPF_ERROR:
            return "error";
        case TBPF_PAUSED:
            return "paused";
    }
    // For values outside the five, such as combined flags: indeterminate (1) with normal (2) gives
    // "3".
    return std::to_string(static_cast<int>(state));
}

}  // namespace

HRESULT RecordingTaskbarList::QueryInterface(REFIID iid, void** object) {
    // One pointer serves all four ids, because each of these interfaces extends the one before it.
    const bool served = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ITaskbarList) ||
                        IsEqualIID(iid, IID_ITaskbarList2) || IsEqualIID(iid, IID_ITaskbarList3);
    *object = served ? static_cast<ITaskbarList3*>(this) : nullptr;
    return served ? S_OK : E_NOINTERFACE;
}

HRESULT RecordingTaskbarList::HrInit() {
    calls.emplace_back("HrInit");
    return S_OK;
}

HRESULT RecordingTaskbarList::SetProgressValue(HWND window, ULONGLONG completed, ULONGLONG total) {
    calls.push_back("SetProgressValue " + std::to_string(completed) + "/" + std::to_string(total));
    // Not index for index with `calls`: HrInit and refused calls add no window.
    windows.push_back(window);
    return S_OK;
}

HRESULT RecordingTaskbarList::SetProgressState(HWND window, TBPFLAG state) {
    calls.push_back("SetProgressState " + stateName(state));
    windows.push_back(window);
    return S_OK;
}

HRESULT RecordingTaskbarList::refuse(const char* call) {
    calls.emplace_back(call);
    return E_NOTIMPL;
}

RecordingListRegistration::RecordingListRegistration(const CLSID& classId,
                                                     RecordingTaskbarList& list)
    : list_(list) {
    if (FAILED(CoRegisterClassObject(classId, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                     &cookie_))) {
        // Zero stands for "not registered": registered() reports it and the destructor then
        // revokes nothing.
        cookie_ = 0;
    }
}

RecordingListRegistration::~RecordingListRegistration() {
    if (cookie_) CoRevokeClassObject(cookie_);
}

HRESULT RecordingListRegistration::QueryInterface(REFIID iid, void** object) {
    const bool served = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory);
    *object = served ? static_cast<IClassFactory*>(this) : nullptr;
    return served ? S_OK : E_NOINTERFACE;
}

HRESULT RecordingListRegistration::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
    if (outer) return CLASS_E_NOAGGREGATION;
    // Creates nothing: each request gets the same list, or E_NOINTERFACE for an interface it does
    // not serve.
    return list_.QueryInterface(iid, object);
}

}  // namespace brenmoor::platform
