// The always-on-top band of the window manager.
#pragma once

#include <QWidget>

namespace howa {

// Puts the window into the topmost band or takes it out, keeping its place.
void SetTopMost(QWidget* window, bool onTop);

}  // namespace howa
