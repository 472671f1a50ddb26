// One copy of the program at a time, by a named mutex that lives as long as
// the first copy.
#pragma once

#include <windows.h>

namespace howa::win32 {

class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    // False when another copy already holds the mutex.
    bool first() const { return first_; }

private:
    HANDLE mutex_ = nullptr;
    bool first_ = true;
};

}  // namespace howa::win32
