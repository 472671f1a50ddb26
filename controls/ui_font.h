// The Japanese UI face the program's windows use, at the design's 9 points,
// or at the desktop's size where that is larger (the layout grows with it).
#pragma once

#include <QApplication>
#include <QFont>
#include <QWidget>
#include <algorithm>

namespace howa {

inline constexpr double kDesignPoints = 9;

// The design's size, or the desktop font's when it is larger.
inline double uiFontPoints() {
    const double desktop = QApplication::font().pointSizeF();  // -1 when set in pixels
    return std::max(kDesignPoints, desktop);
}

inline void useJapaneseUiFont(QWidget* w) {
    QFont f = w->font();
    f.setFamilies({"MS UI Gothic", "ＭＳ Ｐゴシック", "IPAPGothic", f.family()});
    f.setPointSizeF(uiFontPoints());
    w->setFont(f);
}

}  // namespace howa
