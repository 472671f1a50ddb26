#include "top_most.h"

namespace howa {

void SetTopMost(QWidget* window, bool onTop, bool keepShown) {
    if (!window || window->testAttribute(Qt::WA_WState_Created) == false) {
        if (window) window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        return;
    }
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    // Changing a flag hides a shown window; show it again where it was.
    const bool visible = window->isVisible();
    const QPoint place = window->pos();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible && keepShown) {
        window->move(place);
        window->show();
    }
}

}  // namespace howa
