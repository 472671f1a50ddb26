// Progress values for a job: passed on only when shown and only when the
// percentage changed, so per-block calls cost nothing.
#pragma once

#include <cstdint>

#include "user_surface.h"

namespace howa {

class ProgressTracker {
public:
    ProgressTracker(UserSurface& ui, bool shown) : ui_(ui), shown_(shown) {}
    void update(int64_t percent) {
        if (!shown_ || percent == last_) return;
        last_ = percent;
        ui_.setProgress(static_cast<int>(percent));
    }

private:
    UserSurface& ui_;
    bool shown_;
    int64_t last_ = -1;
};

}  // namespace howa
