// Dialogs of an always-on-top window: the window manager keeps the band above
// every other window, so a dialog of such a window goes into the band too,
// or another on-top window of the program could cover it.
#pragma once

#include <QWidget>

namespace howa {

inline void aboveOnTopWindows(QWidget* dialog, const QWidget* owner) {
    const QWidget* top = owner ? owner->window() : nullptr;
    if (top && top->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

}  // namespace howa
