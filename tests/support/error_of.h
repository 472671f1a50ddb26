// The number of the numbered error a call raises, 0 when it raises none.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/errors.h"

namespace howa::test {

inline int32_t errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const HowaError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace howa::test
