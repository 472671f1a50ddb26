// Shared helpers of the encoder and decoder tests.
#pragma once

#include <functional>
#include <random>
#include <string>

#include "engine/errors.h"
#include "support/error_of.h"

namespace howa::test {

inline std::string randomBytes(size_t n, uint32_t seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}


}  // namespace howa::test
