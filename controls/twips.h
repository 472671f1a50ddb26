// Window places are written in twips; controls are placed in pixels through
// the screen's twips per pixel, separately for the two directions.
#pragma once

#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace howa {

class TwipScale {
public:
    explicit TwipScale(const QScreen* screen)
        : perPixelX_(1440.0 / (screen ? screen->logicalDotsPerInchX() : 96.0)),
          perPixelY_(1440.0 / (screen ? screen->logicalDotsPerInchY() : 96.0)) {}
    // The screen the widget is on (the primary one before it is shown).
    explicit TwipScale(const QWidget* w) : TwipScale(w ? w->screen() : nullptr) {}

    int x(double twips) const { return static_cast<int>(std::lround(twips / perPixelX_)); }
    int y(double twips) const { return static_cast<int>(std::lround(twips / perPixelY_)); }
    int toX(int pixels) const { return static_cast<int>(std::lround(pixels * perPixelX_)); }
    int toY(int pixels) const { return static_cast<int>(std::lround(pixels * perPixelY_)); }
    QRect rect(double left, double top, double width, double height) const {
        return QRect(x(left), y(top), x(width), y(height));
    }

private:
    double perPixelX_;
    double perPixelY_;
};

}  // namespace howa
