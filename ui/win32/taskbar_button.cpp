#include "taskbar_button.h"

#include <shobjidl.h>

namespace howa::win32 {
namespace {

TBPFLAG flagOf(TaskbarProgress state) {
    switch (state) {
    case TaskbarProgress::Normal: return TBPF_NORMAL;
    case TaskbarProgress::Indeterminate: return TBPF_INDETERMINATE;
    case TaskbarProgress::Paused: return TBPF_PAUSED;
    case TaskbarProgress::Error: return TBPF_ERROR;
    case TaskbarProgress::None: break;
    }
    return TBPF_NOPROGRESS;
}

}  // namespace

TaskbarButton::~TaskbarButton() {
    if (list_) list_->Release();
}

void TaskbarButton::attach(HWND window) {
    window_ = window;
    createdMessage_ = RegisterWindowMessageW(L"TaskbarButtonCreated");
    // Explorer runs unelevated: its word must reach an elevated window too.
    if (createdMessage_) ChangeWindowMessageFilterEx(window, createdMessage_, MSGFLT_ALLOW, nullptr);
}

bool TaskbarButton::buttonCreated(UINT msg) {
    if (!createdMessage_ || msg != createdMessage_) return false;
    if (list_) list_->Release();
    list_ = nullptr;
    tried_ = false;
    connect();
    if (state_ != TaskbarProgress::None) apply();
    return true;
}

// Asked for at the first use when the button's message has not come (or
// never comes): without COM in this thread, or without the interface, it
// stays unconnected until the shell says the button was made.
void TaskbarButton::connect() {
    if (list_ || tried_) return;
    tried_ = true;
    ITaskbarList3* list = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&list))) ||
        !list)
        return;
    if (FAILED(list->HrInit())) {
        list->Release();
        return;
    }
    list_ = list;
}

void TaskbarButton::show(TaskbarProgress state, int percent) {
    state_ = state;
    percent_ = percent;
    connect();
    apply();
}

void TaskbarButton::apply() {
    shellAnswered_ = false;
    if (!list_ || !window_) return;
    HRESULT result = list_->SetProgressState(window_, flagOf(state_));
    // A moving bar and none have no value.
    if (SUCCEEDED(result) && state_ != TaskbarProgress::None && state_ != TaskbarProgress::Indeterminate)
        result = list_->SetProgressValue(window_, static_cast<ULONGLONG>(percent_), 100);
    shellAnswered_ = SUCCEEDED(result);
}

void TaskbarButton::flash() {
    if (!window_) return;
    FLASHWINFO info{sizeof info, window_, FLASHW_ALL | FLASHW_TIMERNOFG, 0, 0};
    FlashWindowEx(&info);
    ++flashes_;
}

}  // namespace howa::win32
