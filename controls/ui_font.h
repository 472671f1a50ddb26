// The Japanese UI face the program's windows use, at 9 points.
#pragma once

#include <QFont>
#include <QWidget>

namespace howa {

inline void useJapaneseUiFont(QWidget* w) {
    QFont f = w->font();
    f.setFamilies({"MS UI Gothic", "ＭＳ Ｐゴシック", "IPAPGothic", f.family()});
    f.setPointSize(9);
    w->setFont(f);
}

}  // namespace howa
