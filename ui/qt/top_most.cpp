#include "top_most.h"

namespace howa {

void SetTopMost(QWidget* window, bool onTop, bool keepShown) {
    if (!window || window->testAttribute(Qt::WA_WState_Created) == false) {
        if (window) window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        return;
    }
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    // Changing a flag hides a shown window and makes a new native one; show
    // it again where it was. The new one's frame is not known yet, so the
    // place is the client area's (a frame position would be taken for the
    // client's and the window would come back a title bar higher).
    const bool visible = window->isVisible();
    const QRect client = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible && keepShown) {
        window->setGeometry(client);
        window->show();
    }
}

}  // namespace howa
