// The options record as the engine's dispatcher reads it.
#pragma once

#include "engine/conversion.h"
#include "settings/options_record.h"

namespace howa {

class RecordOptions : public ConversionOptions {
public:
    explicit RecordOptions(const OptionsRecord& record) : record_(record) {}
    int32_t pTypeOfDec() const override { return record_.pTypeOfDec(); }
    int32_t pTypeOfCmp() const override { return record_.pTypeOfCmp(); }

private:
    const OptionsRecord& record_;
};

}  // namespace howa
