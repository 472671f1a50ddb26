#include "single_instance.h"

namespace howa::win32 {

SingleInstance::SingleInstance() {
    mutex_ = CreateMutexW(nullptr, FALSE, L"Local\\howa-ホワリン-single-instance");
    first_ = !(mutex_ && GetLastError() == ERROR_ALREADY_EXISTS);
}

SingleInstance::~SingleInstance() {
    if (mutex_) CloseHandle(mutex_);
}

}  // namespace howa::win32
