// Options of a compressed conversion with the given compression kind code.
#pragma once

#include <cstdint>

#include "engine/archiver_port.h"
#include "engine/conversion.h"

namespace howa::test {

class CompressedOptions : public ConversionOptions {
public:
    explicit CompressedOptions(int32_t cmp = kCmpAuto) : cmp_(cmp) {}
    int32_t pTypeOfDec() const override { return 1; }
    int32_t pTypeOfCmp() const override { return cmp_; }

private:
    int32_t cmp_;
};

}  // namespace howa::test
