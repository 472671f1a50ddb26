// Check-box states as the program stores them: 0 clear, 1 ticked, 2 greyed
// (Qt numbers the last two the other way round).
#pragma once

#include <QCheckBox>
#include <cstdint>

namespace howa {

inline int16_t boxValue(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

inline void setBoxValue(QCheckBox* box, int value) {
    if (value == 2) box->setTristate(true);
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

}  // namespace howa
