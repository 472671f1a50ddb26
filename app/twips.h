// Window places are written in twips; controls are placed in pixels through
// the screen's twips per pixel, separately for the two directions.
#pragma once

#include <QRect>
#include <QScreen>
#include <cmath>

namespace howa {

class TwipScale {
public:
    explicit TwipScale(const QScreen* screen)
        : perPixelX_(1440.0 / (screen ? screen->logicalDotsPerInchX() : 96.0)),
          perPixelY_(1440.0 / (screen ? screen->logicalDotsPerInchY() : 96.0)) {}
    int x(int twips) const { return static_cast<int>(std::lround(twips / perPixelX_)); }
    int y(int twips) const { return static_cast<int>(std::lround(twips / perPixelY_)); }
    QRect rect(int left, int top, int width, int height) const {
        return QRect(x(left), y(top), x(width), y(height));
    }

private:
    double perPixelX_;
    double perPixelY_;
};

}  // namespace howa
