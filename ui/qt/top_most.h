// The always-on-top band of the window manager.
#pragma once

#include <QWidget>

namespace howa {

// Puts the window into the topmost band or takes it out, keeping its place.
// A shown window is shown again after the change unless it is going away.
void SetTopMost(QWidget* window, bool onTop, bool keepShown = true);

}  // namespace howa
