#pragma once

#include <windows.h>
// After windows.h, whose types it uses.
#include <shobjidl.h>

#include <string>
#include <vector>

namespace brenmoor::platform {

// COM's interfaces have no virtual destructor: an object is freed by its own Release, never
// through the interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// A task-bar list of the test's own that writes down every call, as "HrInit",
// "SetProgressState normal" or "SetProgressValue 30/100", and the windows they name: what
// Explorer would be told. Lives on the test's stack; COM's counts do not free it.
class RecordingTaskbarList final : public ITaskbarList3 {
  public:
    std::vector<std::string> calls;
    std::vector<HWND> windows;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE HrInit() override;
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND window, ULONGLONG completed,
                                               ULONGLONG total) override;
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND window, TBPFLAG state) override;

    // Nothing the progress needs: written down as called, and refused.
    HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return refuse("AddTab"); }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return refuse("DeleteTab"); }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return refuse("ActivateTab"); }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return refuse("SetActiveAlt"); }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, WINBOOL) override {
        return refuse("MarkFullscreenWindow");
    }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return refuse("RegisterTab"); }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return refuse("UnregisterTab"); }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return refuse("SetTabOrder"); }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override {
        return refuse("SetTabActive");
    }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override {
        return refuse("ThumbBarAddButtons");
    }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override {
        return refuse("ThumbBarUpdateButtons");
    }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override {
        return refuse("ThumbBarSetImageList");
    }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override {
        return refuse("SetOverlayIcon");
    }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override {
        return refuse("SetThumbnailTooltip");
    }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override {
        return refuse("SetThumbnailClip");
    }

  private:
    HRESULT refuse(const char* call);
};

// Serves `list` to CoCreateInstance under `classId` while it lives (the calling thread must
// have started COM).
class RecordingListRegistration final : public IClassFactory {
  public:
    RecordingListRegistration(const CLSID& classId, RecordingTaskbarList& list);
    ~RecordingListRegistration();
    RecordingListRegistration(const RecordingListRegistration&) = delete;
    RecordingListRegistration& operator=(const RecordingListRegistration&) = delete;

    bool registered() const { return cookie_ != 0; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(WINBOOL) override { return S_OK; }

  private:
    RecordingTaskbarList& list_;
    DWORD cookie_ = 0;
};

#pragma GCC diagnostic pop

}  // namespace brenmoor::platform
