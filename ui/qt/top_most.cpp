#include "top_most.h"

#include <QWindow>

namespace howa {

void SetTopMost(QWidget* window, bool onTop, bool /*keepShown*/) {
    if (!window) return;
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        return;
    }
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    // QWidget::setWindowFlag would hide the window and map it again (the
    // taskbar button flickers, focus and tooltips go): the flag is changed
    // on the native window as it is, which tells the window manager
    // (_NET_WM_STATE_ABOVE on X), and the widget is only told the new flags.
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle()) handle->setFlags(flags);
}

}  // namespace howa
